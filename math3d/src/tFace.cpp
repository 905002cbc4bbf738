/*
 * Gives the three corners of a face the same flat normal, computed from the mesh's vertex
 * positions.
 */
#include "foundation/DebugLog.h"
#include "math3d/IMesh.h"
#include "math3d/plane.h"

namespace Mesh {

void tFace::CalculateNormal(const IMesh& mesh, bool flip) {
    const uint32_t count = mesh.VertexCount();
    // An index equal to count is already out of range; the face then keeps its old normals.
    if (index[0] >= count || index[1] >= count || index[2] >= count) {
        LogToViewer("Vertex Index out of bounds %d,%d,%d > %d", static_cast<int32_t>(index[0]),
                    static_cast<int32_t>(index[1]), static_cast<int32_t>(index[2]),
                    static_cast<int32_t>(count));
        return;
    }
    vector3 n = triangleNormal(mesh.Vertex(index[0]).position, mesh.Vertex(index[1]).position,
                               mesh.Vertex(index[2]).position);
    // Turns the normal to the other side without changing the corner order.
    if (flip) {
        n = -n;
    }
    normal[0] = normal[1] = normal[2] = n;
}

} // namespace Mesh

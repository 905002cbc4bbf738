#pragma once

// Reads a T3D mesh file, the engine's own chunked format, into a new mesh.

#include "math3d/BMesh.h"

// The file's last object, owned by the caller; null when the file does not
// open or is damaged (one log line each) or holds no object. Normals and the
// bounding box are left to the caller.
BMesh* LoadT3D(const char* path);

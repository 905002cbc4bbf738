// Any bytes as a settings file in the XML form: loaded, saved, loaded,
// saved and loaded again. A save may be refused (a key nested deeper than
// the reader reads, say), and then the file it would have replaced stays
// as it was; a save that is not refused wrote a file that loads, and the
// second and third loads give the same keys and values. The first may
// differ: an element whose name holds points saves as a path of elements.

#include "Harness.h"

#include "foundation/LocalRegistry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// One folder per process, in memory, removed at exit. Saves flush their
// file to the disk before the rename, which costs nothing there.
struct Scratch {
    Scratch() {
        std::string name =
            (quarnel::fuzz::ScratchFolder() / "quarnel-fuzz-registry-xml-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            std::perror("registry_xml: no scratch folder");
            std::abort();
        }
        folder = name;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string File(const char* name) const { return (folder / name).string(); }
    std::filesystem::path folder;
};

const Scratch& Folder() {
    static const Scratch scratch;
    return scratch;
}

void Write(const std::string& path, const char* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "registry_xml: cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Fail(const char* what) {
    std::fprintf(stderr, "registry_xml: %s\n", what);
    std::abort();
}

void RequireSameEntries(const VQ::LocalRegistry& first, const VQ::LocalRegistry& second) {
    const std::map<std::string, std::string>& a = first.Entries();
    const std::map<std::string, std::string>& b = second.Entries();
    if (a == b) {
        return;
    }
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end() && *x == *y) {
        ++x, ++y;
    }
    std::fprintf(stderr, "registry_xml: the loads differ at key %.200s (%zu and %zu keys)\n",
                 x != a.end() ? x->first.c_str() : y->first.c_str(), a.size(), b.size());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Room for the wide seeds of fuzz/wide-documents, up to 2.2 MB.
    if (size > (4u << 20)) {
        return 0;
    }
    const std::string input = Folder().File("input.xml");
    const std::string saved = Folder().File("saved.xml");
    const std::string again = Folder().File("again.xml");
    Write(input, reinterpret_cast<const char*>(data), size);
    VQ::LocalRegistry first;
    // With an allocation made to fail, any later step may fail as well.
    if (!first.LoadXML(input.c_str()) || quarnel::fuzz::AnAllocationFails()) {
        return 0;
    }
    // A refused save must leave the file it would have replaced.
    const std::string kept = "the last good save";
    Write(saved, kept.data(), kept.size());
    if (!first.SaveXML(saved.c_str())) {
        if (Read(saved) != kept) {
            Fail("a refused save changed the file");
        }
        return 0;
    }
    VQ::LocalRegistry second;
    if (!second.LoadXML(saved.c_str())) {
        Fail("the saved file does not load");
    }
    if (!second.SaveXML(again.c_str())) {
        Fail("what a saved file loaded does not save");
    }
    VQ::LocalRegistry third;
    if (!third.LoadXML(again.c_str())) {
        Fail("the second save does not load");
    }
    RequireSameEntries(second, third);
    return 0;
}

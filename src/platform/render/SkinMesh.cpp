/*
 * Turns mesh files into SkinMesh objects and back, and shares the loaded ones. A file is a text
 * header closed by a "data" line, then untagged binary in a fixed order: counts, bounds, bones
 * with their matrices, slot names, vertices, indices. With no tags to go by, parseSkinMesh and
 * writeSkinMesh must change together. MeshAssets::load finds the path in the catalogue, tries the
 * process-wide cache and parses on a miss; MeshAssets::mesh wraps it and turns a MeshFormatError
 * into a log line and nullptr.
 */
#include "platform/render/SkinMesh.h"

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/core/Catalogue.h"
#include "platform/core/Log.h"

namespace kb {

namespace {

constexpr const char* kMagic = "kbmesh 1";

// A cursor over the binary part. It holds the bytes by reference, so the string passed in must
// outlive it.
class In {
 public:
  In(const std::string& b, std::size_t at, std::string file) : b_(b), at_(at), file_(std::move(file)) {}
  [[noreturn]] void fail(const std::string& what) const { throw MeshFormatError(file_ + ": " + what); }
  void read(void* out, std::size_t n, const char* what) {
    // at_ never passes the size, so this subtraction cannot wrap, whereas at_ + n could for a huge
    // n.
    if (b_.size() - at_ < n) fail(std::string("the file ends inside ") + what);
    std::memcpy(out, b_.data() + at_, n);
    at_ += n;
  }
  // Built byte by byte, lowest first, so the host's byte order does not matter: 2C 01 00 00 reads
  // as 300.
  std::uint32_t u32(const char* what) {
    unsigned char c[4];
    read(c, 4, what);
    return static_cast<std::uint32_t>(c[0]) | static_cast<std::uint32_t>(c[1]) << 8 |
           static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[3]) << 24;
  }
  float f32(const char* what) {
    const std::uint32_t u = u32(what);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  // One length byte, then that many characters with no terminator; a length of 0 gives an empty
  // string.
  std::string name(const char* what) {
    unsigned char n = 0;
    read(&n, 1, what);
    std::string s(n, '\0');
    read(s.data(), n, what);
    return s;
  }
  bool done() const { return at_ == b_.size(); }

 private:
  const std::string& b_;
  std::size_t at_;
  std::string file_;
};

void putU32(std::string& o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putF32(std::string& o, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  putU32(o, u);
}
void putName(std::string& o, const std::string& s) {
  if (s.size() > 255) throw MeshFormatError("name longer than 255 bytes: " + s);
  o.push_back(static_cast<char>(s.size()));
  o += s;
}

}  // namespace

// A linear search that returns the first match; -1 means the mesh has no such bone.
int SkinMesh::boneIndex(const std::string& bone) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i] == bone) return static_cast<int>(i);
  return -1;
}

int SkinMesh::slotIndex(const std::string& slot) const {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i] == slot) return static_cast<int>(i);
  return -1;
}

SkinMesh parseSkinMesh(const std::string& bytes, const std::string& name, const std::string& file) {
  SkinMesh m;
  m.name = name;
  // The text header: the magic line, comment lines, then "data".
  std::size_t at = 0;
  auto line = [&]() -> std::string {
    const std::size_t end = bytes.find('\n', at);
    // The length limit stops a large file of some other kind from being copied as one line.
    if (end == std::string::npos || end - at > 4096) throw MeshFormatError(file + ": the text header does not end");
    std::string l = bytes.substr(at, end - at);
    at = end + 1;
    return l;
  };
  if (line() != kMagic) throw MeshFormatError(file + ": not a kickbout mesh (expected \"" + std::string(kMagic) + "\")");
  for (;;) {
    std::string l = line();
    if (l == "data") break;
    // A second rig line replaces the first, while each "# " line is kept as a note.
    if (l.rfind("rig ", 0) == 0) {
      m.rig = l.substr(4);
      continue;
    }
    if (l.rfind("# ", 0) != 0) throw MeshFormatError(file + ": unexpected header line '" + l + "'");
    m.notes.push_back(l.substr(2));
  }
  if (m.rig.empty()) throw MeshFormatError(file + ": the header names no rig");
  In in(bytes, at, file);
  const std::uint32_t bones = in.u32("the counts"), slots = in.u32("the counts");
  const std::uint32_t vertices = in.u32("the counts"), indices = in.u32("the counts");
  // The counts are checked before they size anything, so a damaged file cannot ask for a huge
  // allocation. The vertex limit also keeps every index within 16 bits.
  if (bones == 0 || bones > 255) in.fail("bone count " + std::to_string(bones) + " is not 1 to 255");
  if (slots == 0 || slots > 255) in.fail("slot count " + std::to_string(slots) + " is not 1 to 255");
  if (vertices == 0 || vertices > 65535) in.fail("vertex count " + std::to_string(vertices) + " is not 1 to 65535");
  if (indices == 0 || indices % 3 != 0 || indices > 3u * 1000000u)
    in.fail("index count " + std::to_string(indices) + " is not a positive multiple of 3");
  for (int i = 0; i < 3; ++i) m.boundsMin[i] = in.f32("the bounds");
  for (int i = 0; i < 3; ++i) m.boundsMax[i] = in.f32("the bounds");
  std::set<std::string> seen;
  for (std::uint32_t b = 0; b < bones; ++b) {
    m.bones.push_back(in.name("a bone"));
    // Bones are looked up by name, so two with the same name could not be told apart.
    if (m.bones.back().empty() || !seen.insert(m.bones.back()).second)
      in.fail("bone " + std::to_string(b) + " has an empty or repeated name '" + m.bones.back() + "'");
    glm::mat4 ib;
    // Column by column, since glm's first subscript is the column; the writer uses the same order.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) ib[c][r] = in.f32("a bone's matrix");
    m.inverseBind.push_back(ib);
  }
  for (std::uint32_t s = 0; s < slots; ++s) m.slots.push_back(in.name("a slot"));
  m.vertices.resize(vertices);
  // Copied straight over the structs, so SkinVertex's memory layout is the file's layout. It has
  // to match what writeSkinMesh emits for each vertex: 12 bytes of position, then the 16 that
  // start at normal.
  in.read(m.vertices.data(), vertices * sizeof(SkinVertex), "the vertices");
  for (std::uint32_t v = 0; v < vertices; ++v) {
    const SkinVertex& x = m.vertices[v];
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
      // Weights are bytes that share out 255, such as 128 + 127 + 0 + 0, so that dividing by 255
      // when skinning gives a total of one. A joint with zero weight is never used, so its number
      // is not checked.
      sum += x.weights[k];
      if (x.weights[k] && x.joints[k] >= bones)
        in.fail("vertex " + std::to_string(v) + " names joint " + std::to_string(x.joints[k]) + " of " + std::to_string(bones));
    }
    if (sum != 255) in.fail("the weights of vertex " + std::to_string(v) + " add up to " + std::to_string(sum) + " of 255");
    if (x.slot >= slots) in.fail("vertex " + std::to_string(v) + " names slot " + std::to_string(x.slot));
  }
  m.indices.resize(indices);
  for (std::uint32_t i = 0; i < indices; ++i) {
    unsigned char c[2];
    in.read(c, 2, "the indices");
    m.indices[i] = static_cast<std::uint16_t>(c[0] | (c[1] << 8));
    if (m.indices[i] >= vertices) in.fail("index " + std::to_string(i) + " is past the last vertex");
  }
  // Leftover bytes mean that the counts and the data disagree, so the file is refused rather than
  // partly used.
  if (!in.done()) in.fail("bytes left after the indices");
  return m;
}

// Builds the whole file in memory and throws MeshFormatError at the first value it refuses, so the
// caller never receives a partial result.
std::string writeSkinMesh(const SkinMesh& m) {
  if (m.bones.empty() || m.bones.size() > 255 || m.bones.size() != m.inverseBind.size())
    throw MeshFormatError(m.name + ": needs 1 to 255 bones, each with its matrix");
  if (m.slots.empty() || m.slots.size() > 255) throw MeshFormatError(m.name + ": needs 1 to 255 material slots");
  if (m.vertices.empty() || m.vertices.size() > 65535)
    throw MeshFormatError(m.name + ": " + std::to_string(m.vertices.size()) + " vertices (1 to 65535 fit)");
  if (m.indices.empty() || m.indices.size() % 3) throw MeshFormatError(m.name + ": the indices are not whole triangles");
  std::string o = std::string(kMagic) + "\n";
  for (const auto& n : m.notes) {
    // A line break inside a note would start a new header line, which the parser would refuse or
    // misread.
    if (n.find('\n') != std::string::npos) throw MeshFormatError(m.name + ": a note holds a line break");
    o += "# " + n + "\n";
  }
  if (m.rig.empty() || m.rig.find('\n') != std::string::npos) throw MeshFormatError(m.name + ": needs the name of its rig");
  o += "rig " + m.rig + "\n";
  o += "data\n";
  putU32(o, static_cast<std::uint32_t>(m.bones.size()));
  putU32(o, static_cast<std::uint32_t>(m.slots.size()));
  putU32(o, static_cast<std::uint32_t>(m.vertices.size()));
  putU32(o, static_cast<std::uint32_t>(m.indices.size()));
  for (int i = 0; i < 3; ++i) putF32(o, m.boundsMin[i]);
  for (int i = 0; i < 3; ++i) putF32(o, m.boundsMax[i]);
  for (std::size_t b = 0; b < m.bones.size(); ++b) {
    putName(o, m.bones[b]);
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) putF32(o, m.inverseBind[b][c][r]);
  }
  for (const auto& s : m.slots) putName(o, s);
  for (const SkinVertex& v : m.vertices) {
    for (int k = 0; k < 4; ++k)
      if (v.weights[k] && v.joints[k] >= m.bones.size()) throw MeshFormatError(m.name + ": a joint out of range");
    if (v.slot >= m.slots.size()) throw MeshFormatError(m.name + ": a slot out of range");
    SkinVertex w = v;
    // Padding is cleared on a copy, so stray bytes in memory never reach the file and equal meshes
    // give equal bytes.
    std::memset(w.pad, 0, sizeof(w.pad));
    for (int i = 0; i < 3; ++i) {
      std::uint32_t u;
      std::memcpy(&u, &w.position[i], 4);
      putU32(o, u);
    }
    // These 16 bytes go out as they lie in memory, from normal to the end of pad; reordering or
    // resizing those fields changes the format.
    o.append(reinterpret_cast<const char*>(&w.normal), 16);
  }
  for (std::uint16_t i : m.indices) {
    if (i >= m.vertices.size()) throw MeshFormatError(m.name + ": an index past the last vertex");
    o.push_back(static_cast<char>(i & 0xff));
    o.push_back(static_cast<char>(i >> 8));
  }
  return o;
}

namespace {
// The lock guards both containers. Meshes are keyed by file path, but reported holds the mesh
// names whose failure has been logged.
struct Cache {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<const SkinMesh>> meshes;  // by file path
  std::set<std::string> reported;
};
// A function-local static is built on first use, and C++ makes that safe when several threads
// arrive at once.
Cache& cache() {
  static Cache c;
  return c;
}
}  // namespace

std::shared_ptr<const SkinMesh> MeshAssets::load(const Catalogue& catalogue, const std::string& name) {
  const auto path = catalogue.find("meshes", name);
  if (!path) throw MeshFormatError("no mesh named '" + name + "' in " + catalogue.root().string() + "/meshes");
  Cache& c = cache();
  {
    std::lock_guard<std::mutex> g(c.lock);
    if (auto it = c.meshes.find(path->string()); it != c.meshes.end()) return it->second;
  }
  std::ifstream f(*path, std::ios::binary);
  if (!f) throw MeshFormatError(path->string() + ": cannot be read");
  std::ostringstream s;
  s << f.rdbuf();
  auto mesh = std::make_shared<const SkinMesh>(parseSkinMesh(s.str(), name, path->string()));
  // The lock is not held while the file is read and parsed, so a slow load does not block other
  // threads. Two threads may then parse the same file; emplace keeps the first result and both
  // return that one.
  std::lock_guard<std::mutex> g(c.lock);
  return c.meshes.emplace(path->string(), std::move(mesh)).first->second;
}

// A failure is not cached, so each call tries the file again, but only the first failure for a
// name is logged until clear. Exceptions other than MeshFormatError pass through.
std::shared_ptr<const SkinMesh> MeshAssets::mesh(const Catalogue& catalogue, const std::string& name) {
  try {
    return load(catalogue, name);
  } catch (const MeshFormatError& e) {
    Cache& c = cache();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.reported.insert(name).second) Log::write(e.what());
    return nullptr;
  }
}

// Drops only the cache's own references: meshes that callers still hold stay alive, and the next
// load parses the file anew.
void MeshAssets::clear() {
  Cache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  c.meshes.clear();
  c.reported.clear();
}

}  // namespace kb

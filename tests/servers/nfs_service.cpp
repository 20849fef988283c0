// NFS version 2 (RFC 1094) from the configured exports' directories: NULL,
// GETATTR, SETATTR, LOOKUP, READ, WRITE, CREATE, REMOVE, READDIR and STATFS,
// with the values stat and statvfs give. A handle is good for the host's
// life; one it did not give out, or whose file has gone or been replaced, is
// NFSERR_STALE. Names never hold '/', ".." never leaves an export, and no
// procedure follows a symbolic link, so no call reaches outside the export.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "file_handle.h"
#include "host_state.h"
#include "nfs2.h"

namespace testservers {

namespace {

constexpr char kProg[] = "nfs";
// All bits set marks an attribute the client leaves out of a SETATTR or CREATE.
constexpr u_int kUnset = 0xFFFFFFFFu;

// A handle resolved to its file.
struct Node {
  // Index into the configured exports. `rel` and `path` name the same file, and `st` is its state
  // when it was looked up, so code that changes the file has to stat it again.
  uint32_t export_index = 0;
  std::string rel;   // below the export's directory; "" is its root
  std::string path;  // the local path
  struct stat st{};
};

// Never yields a leading '/': "" and "a" give "a", "a" and "b" give "a/b". Handles are found by
// comparing these strings, so one file must have one spelling.
std::string join(const std::string& rel, const std::string& name) {
  return rel.empty() ? name : rel + "/" + name;
}

// Indexes the exports without a check; resolve() tests the range before it calls this.
std::string local_path(uint32_t export_index, const std::string& rel) {
  const std::string& dir = host().config.exports[export_index].local_dir;
  return rel.empty() ? dir : dir + "/" + rel;
}

// Errors without an NFS version 2 counterpart become NFSERR_IO.
nfs2_stat from_errno(int e) {
  switch (e) {
    case ENOENT: return NFSERR_NOENT;
    case EPERM: return NFSERR_PERM;
    case EACCES: return NFSERR_ACCES;
    case EEXIST: return NFSERR_EXIST;
    case ENOTDIR: return NFSERR_NOTDIR;
    case EISDIR: return NFSERR_ISDIR;
    case EFBIG: return NFSERR_FBIG;
    case ENOSPC: return NFSERR_NOSPC;
    case EROFS: return NFSERR_ROFS;
    case ENAMETOOLONG: return NFSERR_NAMETOOLONG;
    case ENOTEMPTY: return NFSERR_NOTEMPTY;
    case EDQUOT: return NFSERR_DQUOT;
    case ELOOP: return NFSERR_PERM;  // a symbolic link where a file was meant
    default: return NFSERR_IO;
  }
}

// Turns a client's handle into a node in steps: decode it, check the export, find the path by node
// number, then compare with the disk. Each step that fails gives NFSERR_STALE, and the procedures
// go on only with NFS_OK.
nfs2_stat resolve(const nfs2_fh& fh, Node& n) {
  FileHandle h;
  if (!read_file_handle(reinterpret_cast<const unsigned char*>(fh.data), host().boot_cookie, h))
    return NFSERR_STALE;
  if (h.export_index >= host().config.exports.size()) return NFSERR_STALE;
  n.export_index = h.export_index;
  // Node 0 is the export's root and leaves `rel` empty; other numbers index the host's node table.
  // The entry must belong to the export the handle names, or one export's path would be looked up
  // below another.
  if (h.node != 0) {
    const auto& nodes = host().nodes;
    if (h.node >= nodes.size() || nodes[h.node].export_index != h.export_index) return NFSERR_STALE;
    n.rel = nodes[h.node].rel;
  }
  n.path = local_path(n.export_index, n.rel);
  // The root is taken through a link, as MNT named the export's directory.
  const int rc = n.rel.empty() ? stat(n.path.c_str(), &n.st) : lstat(n.path.c_str(), &n.st);
  if (rc != 0) return NFSERR_STALE;
  // A file removed and made again under its name usually has another inode, so the old handle does
  // not reach the new file.
  if (static_cast<uint64_t>(n.st.st_ino) != h.inode) return NFSERR_STALE;  // replaced since
  return NFS_OK;
}

// The handle of a node, numbering it the first time it is given out.
void handle_of(const Node& n, nfs2_fh& fh) {
  uint32_t id = 0;
  if (!n.rel.empty()) {
    auto& nodes = host().nodes;
    // The search starts behind slot 0, which is kept for roots, so the table must already hold
    // that slot. A path found again gets its old number, and nothing here removes entries, so
    // numbers given out keep their meaning.
    auto it = std::find_if(nodes.begin() + 1, nodes.end(), [&](const HostNode& x) {
      return x.export_index == n.export_index && x.rel == n.rel;
    });
    if (it == nodes.end()) {
      nodes.push_back({n.export_index, n.rel});
      // push_back may move the table, so the iterator is taken afresh.
      it = nodes.end() - 1;
    }
    id = static_cast<uint32_t>(it - nodes.begin());
  }
  make_file_handle(host().boot_cookie, n.export_index, n.st.st_ino,
                   reinterpret_cast<unsigned char*>(fh.data), id);
}

// A name inside a directory: one component, no '/'.
nfs2_stat check_name(const char* name) {
  // "." and ".." pass this check; each caller deals with them itself.
  if (!name || !*name || std::strchr(name, '/')) return NFSERR_NOENT;
  if (std::strlen(name) > NFS_MAXNAMLEN) return NFSERR_NAMETOOLONG;
  return NFS_OK;
}

// The child (or ".", "..") of a directory node, looked up without following
// a link. ".." of an export's root is the root itself.
nfs2_stat child(const Node& dir, const char* name, Node& out) {
  // Fills `out` completely, `st` included, so on NFS_OK it can go straight into dirop_reply().
  if (!S_ISDIR(dir.st.st_mode)) return NFSERR_NOTDIR;
  if (nfs2_stat s = check_name(name); s != NFS_OK) return s;
  out.export_index = dir.export_index;
  if (std::strcmp(name, ".") == 0) {
    out.rel = dir.rel;
  } else if (std::strcmp(name, "..") == 0) {
    // Drops the last component: "a/b" gives "a", while "a" and "" have no slash and give "", the
    // root.
    const size_t slash = dir.rel.rfind('/');
    out.rel = slash == std::string::npos ? std::string() : dir.rel.substr(0, slash);
  } else {
    out.rel = join(dir.rel, name);
  }
  out.path = local_path(out.export_index, out.rel);
  if (lstat(out.path.c_str(), &out.st) != 0) return from_errno(errno);
  return NFS_OK;
}

// FIFOs and sockets have no type of their own here and become NFNON.
nfs2_ftype type_of(mode_t mode) {
  if (S_ISREG(mode)) return NFREG;
  if (S_ISDIR(mode)) return NFDIR;
  if (S_ISBLK(mode)) return NFBLK;
  if (S_ISCHR(mode)) return NFCHR;
  if (S_ISLNK(mode)) return NFLNK;
  return NFNON;
}

void fill_fattr(const struct stat& st, nfs2_fattr& a) {
  a.type = type_of(st.st_mode);
  a.mode = st.st_mode;
  a.nlink = static_cast<u_int>(st.st_nlink);
  a.uid = st.st_uid;
  a.gid = st.st_gid;
  // The field has 32 bits: a file of 5 GiB is shown as 4294967295 bytes instead of its size modulo
  // 4 GiB.
  a.size = static_cast<u_int>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  a.blocksize = static_cast<u_int>(st.st_blksize);
  a.rdev = static_cast<u_int>(st.st_rdev);
  // st_blocks counts units of 512 bytes and is converted to blocks of st_blksize: 16 units at 4096
  // give 16 * 512 / 4096 = 2. The max keeps a zero block size from dividing by zero.
  a.blocks = static_cast<u_int>(st.st_blocks * 512 / std::max<blksize_t>(st.st_blksize, 1));
  a.fsid = static_cast<u_int>(st.st_dev);
  a.fileid = static_cast<u_int>(st.st_ino);
  // Nanoseconds become the microseconds of the protocol.
  a.atime = {static_cast<u_int>(st.st_atim.tv_sec), static_cast<u_int>(st.st_atim.tv_nsec / 1000)};
  a.mtime = {static_cast<u_int>(st.st_mtim.tv_sec), static_cast<u_int>(st.st_mtim.tv_nsec / 1000)};
  a.ctime = {static_cast<u_int>(st.st_ctim.tv_sec), static_cast<u_int>(st.st_ctim.tv_nsec / 1000)};
}

std::string hex(const nfs2_fh& fh) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < NFS_FHSIZE; ++i) {
    // Unsigned first: a negative char would index outside kHex. The byte 0xa7 becomes "a7".
    unsigned char c = static_cast<unsigned char>(fh.data[i]);
    s += kHex[c >> 4];
    s += kHex[c & 15];
  }
  return s;
}

std::string octal(u_int v) {
  if (v == kUnset) return "-";
  char b[16];
  std::snprintf(b, sizeof b, "%o", v);
  return b;
}

// Gives the configuration the last word on a status. It runs after the reply is filled, so an
// injected error doesn't undo what the call did on disk.
template <class T>
T configured(const char* proc, T status) {
  return static_cast<T>(host().config.status_for(kProg, 2, proc, status));
}

// An attrstat of a node after a change, or of the error.
nfs2_attrstat* attr_reply(ReplyArena& arena, nfs2_stat status, const Node& n, const char* proc) {
  auto* r = arena.make<nfs2_attrstat>();
  r->status = status;
  if (status == NFS_OK) {
    // n.st dates from before the change, so the file is read again; without this a WRITE would
    // report the old size.
    struct stat st{};
    if (lstat(n.path.c_str(), &st) != 0) r->status = from_errno(errno);
    else fill_fattr(st, r->nfs2_attrstat_u.attributes);
  }
  r->status = configured(proc, r->status);
  return r;
}

// Uses n.st as it stands, so the caller must have just filled it. Making the handle may add the
// file to the node table.
nfs2_diropres* dirop_reply(ReplyArena& arena, nfs2_stat status, const Node& n, const char* proc) {
  auto* r = arena.make<nfs2_diropres>();
  r->status = status;
  if (status == NFS_OK) {
    handle_of(n, r->nfs2_diropres_u.ok.file);
    fill_fattr(n.st, r->nfs2_diropres_u.ok.attributes);
  }
  r->status = configured(proc, r->status);
  return r;
}

void* getattr(nfs2_fh& fh, CallLine& line, ReplyArena& arena) {
  line.add("fh", hex(fh));
  Node n;
  nfs2_stat s = resolve(fh, n);
  auto* r = arena.make<nfs2_attrstat>();
  r->status = s;
  if (s == NFS_OK) fill_fattr(n.st, r->nfs2_attrstat_u.attributes);
  r->status = configured("GETATTR", r->status);
  line.add("status", r->status);
  return r;
}

// Applies mode, owner, size and times in that order, each only while no step has failed; what was
// changed before a failure stays changed. Times come last because truncate sets the modification
// time itself.
void* setattr(nfs2_sattrargs& a, CallLine& line, ReplyArena& arena) {
  const nfs2_sattr& sa = a.attributes;
  line.add("fh", hex(a.file)).add("mode", octal(sa.mode));
  Node n;
  nfs2_stat s = resolve(a.file, n);
  // chmod follows links, so for a symbolic link the mode is passed over and the call still
  // succeeds.
  if (s == NFS_OK && sa.mode != kUnset && !S_ISLNK(n.st.st_mode) && chmod(n.path.c_str(), sa.mode & 07777) != 0)
    s = from_errno(errno);
  // An id of -1 tells lchown to leave it alone, so owner and group can change separately.
  if (s == NFS_OK && (sa.uid != kUnset || sa.gid != kUnset) &&
      lchown(n.path.c_str(), sa.uid == kUnset ? static_cast<uid_t>(-1) : sa.uid,
             sa.gid == kUnset ? static_cast<gid_t>(-1) : sa.gid) != 0)
    s = from_errno(errno);
  if (s == NFS_OK && sa.size != kUnset) {
    // Anything but a regular file is answered with NFSERR_ISDIR, not just directories.
    if (!S_ISREG(n.st.st_mode)) s = NFSERR_ISDIR;
    else if (truncate(n.path.c_str(), sa.size) != 0) s = from_errno(errno);
  }
  if (s == NFS_OK && (sa.atime.seconds != kUnset || sa.mtime.seconds != kUnset)) {
    // Both times start as "leave alone", so setting one keeps the other. Microseconds become
    // nanoseconds: 250000 gives 250000000.
    timespec t[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (sa.atime.seconds != kUnset) t[0] = {static_cast<time_t>(sa.atime.seconds), static_cast<long>(sa.atime.useconds) * 1000};
    if (sa.mtime.seconds != kUnset) t[1] = {static_cast<time_t>(sa.mtime.seconds), static_cast<long>(sa.mtime.useconds) * 1000};
    if (utimensat(AT_FDCWD, n.path.c_str(), t, AT_SYMLINK_NOFOLLOW) != 0) s = from_errno(errno);
  }
  auto* r = attr_reply(arena, s, n, "SETATTR");
  line.add("status", r->status);
  return r;
}

void* lookup(nfs2_diropargs& a, CallLine& line, ReplyArena& arena) {
  line.add("fh", hex(a.dir)).add("name", a.name ? a.name : "");
  Node dir, n;
  nfs2_stat s = resolve(a.dir, dir);
  if (s == NFS_OK) s = child(dir, a.name, n);
  auto* r = dirop_reply(arena, s, n, "LOOKUP");
  line.add("status", r->status);
  return r;
}

void* read_proc(nfs2_readargs& a, CallLine& line, ReplyArena& arena) {
  line.add("fh", hex(a.file)).add("offset", a.offset).add("count", a.count);
  auto* r = arena.make<nfs2_readres>();
  Node n;
  nfs2_stat s = resolve(a.file, n);
  // Opening a directory for reading succeeds on Linux, so it has to be refused before the open.
  if (s == NFS_OK && S_ISDIR(n.st.st_mode)) s = NFSERR_ISDIR;
  if (s == NFS_OK) {
    int fd = open(n.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      s = from_errno(errno);
    } else {
      // Made in the arena because the reply points into this buffer after the function has
      // returned.
      auto* buf = arena.make<std::vector<char>>();
      buf->resize(std::min<u_int>(a.count, NFS_MAXDATA));
      // At or past the end of the file pread gives 0, which is a good reply with no data. The
      // attributes come from the same descriptor after the read, so they belong to the file that
      // was read.
      ssize_t got = pread(fd, buf->data(), buf->size(), a.offset);
      if (got < 0) s = from_errno(errno);
      else if (fstat(fd, &n.st) == 0) {
        r->nfs2_readres_u.ok.data.data_len = static_cast<u_int>(got);
        r->nfs2_readres_u.ok.data.data_val = buf->data();
        fill_fattr(n.st, r->nfs2_readres_u.ok.attributes);
      }
      close(fd);
    }
  }
  r->status = configured("READ", s);
  line.add("status", r->status);
  return r;
}

void* write_proc(nfs2_writeargs& a, CallLine& line, ReplyArena& arena) {
  line.add("fh", hex(a.file)).add("offset", a.offset).add("count", a.data.data_len);
  Node n;
  nfs2_stat s = resolve(a.file, n);
  if (s == NFS_OK && S_ISDIR(n.st.st_mode)) s = NFSERR_ISDIR;
  if (s == NFS_OK) {
    int fd = open(n.path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      s = from_errno(errno);
    } else {
      size_t done = 0;
      // pwrite may store only a part: if 5000 of 8192 bytes go in, the next turn writes 3192 at
      // offset + 5000. An interrupted call is simply repeated.
      while (done < a.data.data_len) {
        ssize_t w = pwrite(fd, a.data.data_val + done, a.data.data_len - done, a.offset + done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          s = from_errno(errno);
          break;
        }
        done += static_cast<size_t>(w);
      }
      close(fd);
    }
  }
  auto* r = attr_reply(arena, s, n, "WRITE");
  line.add("status", r->status);
  return r;
}

void* create(nfs2_createargs& a, CallLine& line, ReplyArena& arena) {
  const nfs2_sattr& sa = a.attributes;
  line.add("fh", hex(a.where.dir)).add("name", a.where.name ? a.where.name : "").add("mode", octal(sa.mode));
  Node dir, n;
  nfs2_stat s = resolve(a.where.dir, dir);
  // child() is no help here, since it fails for a name that doesn't exist yet; its checks are made
  // one by one instead.
  if (s == NFS_OK && !S_ISDIR(dir.st.st_mode)) s = NFSERR_NOTDIR;
  if (s == NFS_OK) s = check_name(a.where.name);
  if (s == NFS_OK && (std::strcmp(a.where.name, ".") == 0 || std::strcmp(a.where.name, "..") == 0)) s = NFSERR_EXIST;
  if (s == NFS_OK) {
    n.export_index = dir.export_index;
    n.rel = join(dir.rel, a.where.name);
    n.path = local_path(n.export_index, n.rel);
    // Only the permission bits are taken, and the process's umask still applies. For a file that
    // already exists open ignores the mode.
    const mode_t mode = sa.mode == kUnset ? 0644 : (sa.mode & 07777);
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    // There is no O_EXCL, so an existing file is opened and succeeds too. It is emptied only when
    // the client asks for size 0; otherwise its content stays.
    if (sa.size == 0) flags |= O_TRUNC;
    int fd = open(n.path.c_str(), flags, mode);
    if (fd < 0) s = from_errno(errno);
    else {
      // Fills n.st from the open file, which dirop_reply() needs for the handle's inode and the
      // attributes.
      if (fstat(fd, &n.st) != 0) s = NFSERR_IO;
      close(fd);
    }
  }
  auto* r = dirop_reply(arena, s, n, "CREATE");
  line.add("status", r->status);
  return r;
}

void* remove_proc(nfs2_diropargs& a, CallLine& line, ReplyArena& arena) {
  line.add("fh", hex(a.dir)).add("name", a.name ? a.name : "");
  Node dir, n;
  nfs2_stat s = resolve(a.dir, dir);
  if (s == NFS_OK) s = child(dir, a.name, n);
  // An equal `rel` catches "." and the root's "..". A symbolic link to a directory is no directory
  // to lstat, so the link itself is removed.
  if (s == NFS_OK && (n.rel == dir.rel || S_ISDIR(n.st.st_mode))) s = NFSERR_ISDIR;
  if (s == NFS_OK && unlink(n.path.c_str()) != 0) s = from_errno(errno);
  auto* r = arena.make<nfs2_stat>();
  *r = configured("REMOVE", s);
  line.add("status", *r);
  return r;
}

// Big-endian and through unsigned bytes: 00 00 01 02 gives 258. put_cookie() is its inverse.
uint32_t get_cookie(const char c[NFS_COOKIESIZE]) {
  const auto* p = reinterpret_cast<const unsigned char*>(c);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void put_cookie(char c[NFS_COOKIESIZE], uint32_t v) {
  auto* p = reinterpret_cast<unsigned char*>(c);
  p[0] = v >> 24; p[1] = v >> 16; p[2] = v >> 8; p[3] = v;
}

// Entries in name order; the cookie of entry i is i + 1, where the next
// call starts, so a directory that does not change is listed exactly once.
void* readdir(nfs2_readdirargs& a, CallLine& line, ReplyArena& arena) {
  // The cookie is the index of the first entry to send; 0 starts at the beginning.
  const uint32_t from = get_cookie(a.cookie);
  line.add("fh", hex(a.dir)).add("cookie", from).add("count", a.count);
  auto* r = arena.make<nfs2_readdirres>();
  Node dir;
  nfs2_stat s = resolve(a.dir, dir);
  if (s == NFS_OK && !S_ISDIR(dir.st.st_mode)) s = NFSERR_NOTDIR;
  std::vector<std::pair<std::string, ino_t>> names;
  if (s == NFS_OK) {
    // Nothing is kept between calls, so each call reads the whole directory again. Inside the loop
    // the DIR* argument selects the C library's readdir, not this function.
    DIR* d = opendir(dir.path.c_str());
    if (!d) s = from_errno(errno);
    else {
      while (dirent* e = readdir(d)) names.emplace_back(e->d_name, e->d_ino);
      closedir(d);
      // Cookies are positions in this list, and the order in which the system lists a directory is
      // not fixed; sorting makes a position mean the same entry in the next call.
      std::sort(names.begin(), names.end());
    }
  }
  size_t sent = 0;
  if (s == NFS_OK) {
    // `used` tracks the encoded size of the reply, to be held against the client's count.
    size_t used = 4 + 4 + 4;  // status, end of list, eof
    nfs2_entry** tail = &r->nfs2_readdirres_u.reply.entries;
    uint32_t i = from;
    for (; i < names.size(); ++i) {
      // Entry flag, file id, name length, name padded to a multiple of 4, cookie. "notes" pads
      // from 5 to 8 and costs 4 + 4 + 4 + 8 + 4 = 24 bytes, so a count of 60 takes two such names:
      // 12 + 24 + 24.
      const size_t cost = 4 + 4 + 4 + ((names[i].first.size() + 3) & ~size_t{3}) + 4;
      // The first entry goes out even when it exceeds the count; an empty reply without eof would
      // have the client ask for the same cookie again and again.
      if (sent > 0 && used + cost > a.count) break;
      used += cost;
      auto* e = arena.make<nfs2_entry>();
      e->fileid = static_cast<u_int>(names[i].second);
      e->name = arena.keep(names[i].first);
      put_cookie(e->cookie, i + 1);
      *tail = e;
      tail = &e->nextentry;
      ++sent;
    }
    // Also true for a cookie past the last entry, which gives an empty list and ends the client's
    // loop.
    r->nfs2_readdirres_u.reply.eof = i >= names.size();
  }
  r->status = configured("READDIR", s);
  line.add("entries", static_cast<long long>(sent)).add("status", r->status);
  return r;
}

void* statfs(nfs2_fh& fh, CallLine& line, ReplyArena& arena) {
  line.add("fh", hex(fh));
  auto* r = arena.make<nfs2_statfsres>();
  Node n;
  nfs2_stat s = resolve(fh, n);
  struct statvfs vfs{};
  if (s == NFS_OK && statvfs(n.path.c_str(), &vfs) != 0) s = NFSERR_IO;
  r->status = s;
  if (s == NFS_OK) {
    // Counts are 32-bit on the wire: grow the block size until they fit.
    unsigned long long bsize = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    unsigned long long blocks = vfs.f_blocks, bfree = vfs.f_bfree, bavail = vfs.f_bavail;
    // Doubling the block size and halving the counts keeps the total nearly the same: 2^33 blocks
    // of 4096 become 2^31 of 16384 after two turns. The second condition keeps the block size
    // itself within 32 bits; counts still too large then are capped below.
    while (blocks > 0xFFFFFFFFull && bsize < 0x80000000ull) {
      bsize *= 2;
      blocks /= 2;
      bfree /= 2;
      bavail /= 2;
    }
    nfs2_statfsok& o = r->nfs2_statfsres_u.info;
    // The transfer size comes from the configuration, not from the file system.
    o.tsize = host().config.tsize;
    o.bsize = static_cast<u_int>(bsize);
    o.blocks = static_cast<u_int>(std::min(blocks, 0xFFFFFFFFull));
    o.bfree = static_cast<u_int>(std::min(bfree, 0xFFFFFFFFull));
    o.bavail = static_cast<u_int>(std::min(bavail, 0xFFFFFFFFull));
  }
  r->status = configured("STATFS", r->status);
  line.add("status", r->status);
  return r;
}

void* null_proc(char&, CallLine&, ReplyArena&) {
  static char none;
  return &none;
}

}  // namespace

// Builds the XDR routine names from the type names, nfs2_fh giving xdr_nfs2_fh, so ARGS and RES
// must be spelled as single identifiers. It ends in a return, so cases don't fall through. NULL is
// written out below because its char goes with xdr_nothing.
#define SK_NFS(PROC, NAME, ARGS, RES, FN)                                                      \
  case PROC:                                                                                   \
    serve_call<ARGS>(rq, xp, kProg, 2, NAME, (xdrproc_t)xdr_##ARGS, (xdrproc_t)xdr_##RES, false, \
                     FN);                                                                      \
    return;

// Each call ends either in serve_call with one handler or in svcerr_noproc for a number not
// listed.
void nfs_dispatch(svc_req* rq, SVCXPRT* xp) {
  switch (rq->rq_proc) {
    case NFSPROC_NULL:
      serve_call<char>(rq, xp, kProg, 2, "NULL", (xdrproc_t)xdr_nothing, (xdrproc_t)xdr_nothing,
                       false, null_proc);
      return;
    SK_NFS(NFSPROC_GETATTR, "GETATTR", nfs2_fh, nfs2_attrstat, getattr)
    SK_NFS(NFSPROC_SETATTR, "SETATTR", nfs2_sattrargs, nfs2_attrstat, setattr)
    SK_NFS(NFSPROC_LOOKUP, "LOOKUP", nfs2_diropargs, nfs2_diropres, lookup)
    SK_NFS(NFSPROC_READ, "READ", nfs2_readargs, nfs2_readres, read_proc)
    SK_NFS(NFSPROC_WRITE, "WRITE", nfs2_writeargs, nfs2_attrstat, write_proc)
    SK_NFS(NFSPROC_CREATE, "CREATE", nfs2_createargs, nfs2_diropres, create)
    SK_NFS(NFSPROC_REMOVE, "REMOVE", nfs2_diropargs, nfs2_stat, remove_proc)
    SK_NFS(NFSPROC_READDIR, "READDIR", nfs2_readdirargs, nfs2_readdirres, readdir)
    SK_NFS(NFSPROC_STATFS, "STATFS", nfs2_fh, nfs2_statfsres, statfs)
    default:
      svcerr_noproc(xp);
  }
}

#undef SK_NFS

}  // namespace testservers

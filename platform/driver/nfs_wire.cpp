/*
 * Translates the argument and result structs to and from their XDR form. A filter goes by the
 * stream's x_op, so one function can serve both directions, and the order of the terms in its &&
 * chain is the order on the wire. The first term that fails ends the filter with FALSE, and the
 * call fails with it. Results start with a status word, and the rest is there only when that word
 * reports success. Lengths from the peer are checked before memory is sized by them.
 */
#include "nfs_wire.h"

#include <cstring>

namespace driver::nfs {

namespace {

bool_t u32(XDR* x, uint32_t* v) { return xdr_u_int(x, reinterpret_cast<u_int*>(v)); }
bool_t i32(XDR* x, int32_t* v) { return xdr_int(x, reinterpret_cast<int*>(v)); }

// An XDR string of at most max bytes (RFC 4506 4.11). Decoding refuses a
// longer count before it takes any bytes; a NUL inside cuts nothing (the
// caller sees the bytes as they came).
bool_t str(XDR* x, std::string* s, size_t max) {
    // The std::string owns its bytes, so XDR has nothing to free.
    if (x->x_op == XDR_FREE) return TRUE;
    uint32_t n = static_cast<uint32_t>(s->size());
    if (x->x_op == XDR_ENCODE && n > max) return FALSE;
    if (!u32(x, &n)) return FALSE;
    if (n > max) return FALSE;
    // The string gets its full size first, because xdr_opaque writes straight into it. It also
    // handles the padding to four bytes: a 5-byte name takes 4 + 5 + 3 = 12 bytes.
    if (x->x_op == XDR_DECODE) s->assign(n, '\0');
    if (n == 0) return TRUE;
    return xdr_opaque(x, s->data(), n);
}

// A 4-byte opaque cookie, kept as a big-endian number.
bool_t cookie(XDR* x, uint32_t* c) {
    // A cookie of 0x0102 travels as 00 00 01 02. The number means nothing here; it only has to go
    // back to the server with the same bytes in the next READDIR.
    uint8_t b[4];
    if (x->x_op == XDR_ENCODE)
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(*c >> (24 - 8 * i));
    if (!xdr_opaque(x, reinterpret_cast<char*>(b), 4)) return FALSE;
    if (x->x_op == XDR_DECODE)
        *c = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
    return TRUE;
}

bool_t ntime(XDR* x, Time* t) { return u32(x, &t->seconds) && u32(x, &t->useconds); }

bool_t sattr(XDR* x, Sattr* a) {
    // All eight words go out whatever the caller wants changed; in NFS version 2 a field of all
    // ones leaves that attribute as it is.
    return u32(x, &a->mode) && u32(x, &a->uid) && u32(x, &a->gid) && u32(x, &a->size) &&
           ntime(x, &a->atime) && ntime(x, &a->mtime);
}

}  // namespace

bool_t xdr_fh(XDR* x, FileHandle* fh) {
    // The size is fixed by the protocol, so no count precedes the bytes.
    return xdr_opaque(x, reinterpret_cast<char*>(fh->data()), FH_SIZE);
}

bool_t xdr_fh_arg(XDR* x, FileHandle* fh) { return xdr_fh(x, fh); }

bool_t xdr_fattr(XDR* x, Fattr* a) {
    return u32(x, &a->type) && u32(x, &a->mode) && u32(x, &a->nlink) && u32(x, &a->uid) &&
           u32(x, &a->gid) && u32(x, &a->size) && u32(x, &a->blocksize) && u32(x, &a->rdev) &&
           u32(x, &a->blocks) && u32(x, &a->fsid) && u32(x, &a->fileid) && ntime(x, &a->atime) &&
           ntime(x, &a->mtime) && ntime(x, &a->ctime);
}

bool_t xdr_sattrargs(XDR* x, SattrArgs* a) { return xdr_fh(x, &a->file) && sattr(x, &a->attributes); }

bool_t xdr_diropargs(XDR* x, DirOpArgs* a) { return xdr_fh(x, &a->dir) && str(x, &a->name, MAXNAMLEN); }

bool_t xdr_readargs(XDR* x, ReadArgs* a) {
    uint32_t total = 0;  // "unused" (RFC 1094 2.2.7)
    // The unused word must still be sent, or the arguments would end four bytes short.
    return xdr_fh(x, &a->file) && u32(x, &a->offset) && u32(x, &a->count) && u32(x, &total);
}

bool_t xdr_writeargs(XDR* x, WriteArgs* a) {
    // Decoding is refused because data points to the caller's const bytes, which leaves no place
    // to store any.
    if (x->x_op != XDR_ENCODE) return x->x_op == XDR_FREE;  // only ever sent
    if (a->length > MAXDATA) return FALSE;
    uint32_t begin = 0, total = 0;  // both "unused" (RFC 1094 2.2.9)
    u_int len = a->length;
    // xdr_bytes wants a mutable pointer but only reads while encoding. The bytes are not copied
    // into WriteArgs, so the caller's buffer must live until the call returns.
    char* p = reinterpret_cast<char*>(const_cast<uint8_t*>(a->data));
    return xdr_fh(x, &a->file) && u32(x, &begin) && u32(x, &a->offset) && u32(x, &total) &&
           xdr_bytes(x, &p, &len, MAXDATA);
}

bool_t xdr_createargs(XDR* x, CreateArgs* a) { return xdr_diropargs(x, &a->where) && sattr(x, &a->attributes); }

bool_t xdr_readdirargs(XDR* x, ReaddirArgs* a) {
    return xdr_fh(x, &a->dir) && cookie(x, &a->cookie) && u32(x, &a->count);
}

bool_t xdr_attrstat(XDR* x, AttrStat* r) {
    if (!u32(x, &r->status)) return FALSE;
    // On an error status the attributes keep what they held before.
    return r->status != NFS_OK || xdr_fattr(x, &r->attributes);
}

bool_t xdr_diropres(XDR* x, DirOpRes* r) {
    if (!u32(x, &r->status)) return FALSE;
    return r->status != NFS_OK || (xdr_fh(x, &r->file) && xdr_fattr(x, &r->attributes));
}

bool_t xdr_readres(XDR* x, ReadRes* r) {
    if (x->x_op == XDR_FREE) return TRUE;
    if (!u32(x, &r->status)) return FALSE;
    if (r->status != NFS_OK) return TRUE;
    if (!xdr_fattr(x, &r->attributes)) return FALSE;
    uint32_t n = static_cast<uint32_t>(r->data.size());
    // When decoding, n now holds the server's count, and the limit must be tested before the
    // buffer is sized by it.
    if (!u32(x, &n) || n > MAXDATA) return FALSE;
    if (x->x_op == XDR_DECODE) r->data.assign(n, 0);
    return n == 0 || xdr_opaque(x, reinterpret_cast<char*>(r->data.data()), n);
}

bool_t xdr_statusres(XDR* x, StatusRes* r) { return u32(x, &r->status); }

// The entry list is the protocol's linked list: a TRUE word before each
// entry, FALSE after the last (RFC 1094 2.2.17).
bool_t xdr_readdirres(XDR* x, ReaddirRes* r) {
    if (x->x_op == XDR_FREE) return TRUE;
    if (!u32(x, &r->status)) return FALSE;
    // Entries and eof are left untouched here, so a caller has to look at the status first.
    if (r->status != NFS_OK) return TRUE;
    if (x->x_op == XDR_ENCODE) {
        for (DirEntry& e : r->entries) {
            bool_t more = TRUE;
            if (!xdr_bool(x, &more) || !u32(x, &e.fileid) || !str(x, &e.name, MAXNAMLEN) || !cookie(x, &e.cookie))
                return FALSE;
        }
        bool_t more = FALSE, eof = r->eof;
        return xdr_bool(x, &more) && xdr_bool(x, &eof);
    }
    // A result used for several calls must not mix the entries of an earlier reply with these.
    r->entries.clear();
    for (;;) {
        bool_t more = FALSE;
        if (!xdr_bool(x, &more)) return FALSE;
        if (!more) break;
        // Stops a reply whose list does not end. A list of exactly READDIR_MAX_ENTRIES still
        // passes, since its closing FALSE is read before this test.
        if (r->entries.size() >= READDIR_MAX_ENTRIES) return FALSE;
        DirEntry e;
        if (!u32(x, &e.fileid) || !str(x, &e.name, MAXNAMLEN) || !cookie(x, &e.cookie)) return FALSE;
        r->entries.push_back(std::move(e));
    }
    // The end of the list is not the end of the directory: with eof FALSE the caller asks again
    // from the last entry's cookie.
    bool_t eof = FALSE;
    if (!xdr_bool(x, &eof)) return FALSE;
    r->eof = eof != FALSE;
    return TRUE;
}

bool_t xdr_statfsres(XDR* x, StatfsRes* r) {
    if (!u32(x, &r->status)) return FALSE;
    return r->status != NFS_OK || (u32(x, &r->tsize) && u32(x, &r->bsize) && u32(x, &r->blocks) &&
                                   u32(x, &r->bfree) && u32(x, &r->bavail));
}

bool_t xdr_mountpath(XDR* x, MountPath* a) { return str(x, &a->path, MNTPATHLEN); }

bool_t xdr_fhstatus(XDR* x, FhStatus* r) {
    if (!u32(x, &r->status)) return FALSE;
    // Compared with 0 and not NFS_OK because MOUNT statuses are Unix error numbers.
    return r->status != 0 || xdr_fh(x, &r->fh);
}

bool_t xdr_pmapargs(XDR* x, PmapArgs* a) {
    return u32(x, &a->prog) && u32(x, &a->vers) && u32(x, &a->prot) && u32(x, &a->port);
}

// The port is a full 32-bit word on the wire. It is kept whole so that pmap_getport can refuse
// 65647, which cut to 16 bits would pass for 111.
bool_t xdr_portres(XDR* x, PortRes* r) { return u32(x, &r->port); }

// The published string limits: client 64, printer 64, user 64, spool
// name 64, options 64, comment 255, job id 255.
bool_t xdr_prstartargs(XDR* x, PrStartArgs* a) {
    if (!str(x, &a->system, 64) || !str(x, &a->printer, 64) || !str(x, &a->user, 64) ||
        !str(x, &a->file, 64) || !str(x, &a->options, 64))
        return FALSE;
    // Version 1 arguments end after the options; version 2 adds the copies and the comment. The
    // version itself is not encoded here but goes in the call header.
    if (a->version < 2) return TRUE;
    return i32(x, &a->copies) && str(x, &a->comment, 255);
}

bool_t xdr_prstartres(XDR* x, PrStartRes* r) {
    if (!u32(x, &r->status)) return FALSE;
    // The caller must set version before decoding, as pcnfsd_pr_start does; with a value below 2
    // the id and comment of a version 2 reply would go unread.
    if (r->version < 2) return TRUE;
    return str(x, &r->id, 255) && str(x, &r->comment, 255);
}

}  // namespace driver::nfs

// The fake platform's drives, directories, files and raw handles, in memory,
// behaving as DOS does: upper-case names, "." and ".." listed first in every
// directory but a root, read-only files that cannot be written or deleted.
#include <string.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/raw.h"
#include "platform/fake/fake.h"
#include "platform/fake/parts.h"

namespace fake {

extern std::string stdin_text;
extern size_t stdin_pos;
extern std::string stdout_text;
extern std::string stderr_text;

namespace {

struct Node {
    std::string name;
    bool dir = false;
    uint8_t attrib = 0;
    int32_t mtime = 1000000000;
    bool stat_fails = false;
    bool chdir_fails = false;
    bool mounted = false;
    bool held = false;     // by another run
    uint32_t serial = 0;   // order of making, increasing along `kids`
    std::string data;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> kids;
};

struct Drive {
    std::unique_ptr<Node> root;
    Node* cwd;
    bool readonly = false;
};

struct Handle {
    Node* node;
    size_t pos;
    bool write;
};

std::map<int, Drive> drives;   // by drive number, 0 for A:
int current = 2;
std::map<int, Handle> handles;
int next_handle = 5;
const char* error_text = "No error";
const char not_there[] = "No such file or directory";
long fault_after[int(Fault::replace_rename) + 1];
long room;

constexpr int path_not_found = 3;

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(sys::toupper(static_cast<unsigned char>(c)));
    return s;
}

Node* child(Node* dir, const std::string& name)
{
    std::string u = upper(name);
    for (auto& k : dir->kids) {
        if (k->name == u)
            return k.get();
    }
    return nullptr;
}

// A path split into its drive, whether it is rooted, and its elements.
struct Parsed {
    int drive;
    bool rooted;
    std::vector<std::string> parts;
};

bool parse(const char* path, Parsed* p)
{
    p->drive = current;
    p->rooted = false;
    p->parts.clear();
    const char* s = path;
    if (sys::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
        p->drive = sys::toupper(static_cast<unsigned char>(s[0])) - 'A';
        s += 2;
    }
    if (!drives.count(p->drive))
        return false;
    if (*s == '/' || *s == '\\') {
        p->rooted = true;
        ++s;
    }
    std::string part;
    for (;; ++s) {
        if (*s == '/' || *s == '\\' || *s == 0) {
            if (!part.empty())
                p->parts.push_back(part);
            part.clear();
            if (!*s)
                break;
        } else {
            part += *s;
        }
    }
    return true;
}

// The node a path names; with `leaf` set, the directory that would hold its
// last element instead, and the element's name in `leaf`.
Node* resolve(const char* path, std::string* leaf = nullptr)
{
    Parsed p;
    if (!parse(path, &p))
        return nullptr;
    Drive& d = drives[p.drive];
    Node* n = p.rooted ? d.root.get() : d.cwd;
    size_t last = p.parts.size();
    if (leaf) {
        if (p.parts.empty())
            return nullptr;
        *leaf = upper(p.parts.back());
        --last;
    }
    for (size_t i = 0; i < last; ++i) {
        const std::string& e = p.parts[i];
        if (!n->dir)
            return nullptr;
        if (e == ".")
            continue;
        if (e == "..") {
            if (!n->parent)
                return nullptr;
            n = n->parent;
            continue;
        }
        n = child(n, e);
        if (!n)
            return nullptr;
    }
    if (leaf && (!n->dir || *leaf == "." || *leaf == ".."))
        return nullptr;
    return n;
}

int drive_of(const char* path)
{
    Parsed p;
    return parse(path, &p) ? p.drive : -1;
}

bool writable(const char* path)
{
    int d = drive_of(path);
    return d >= 0 && !drives[d].readonly;
}

Node* add(Node* dir, const std::string& name, bool is_dir)
{
    static uint32_t made = 0;
    auto n = std::make_unique<Node>();
    n->serial = ++made;
    n->name = upper(name);
    n->dir = is_dir;
    if (is_dir)
        n->attrib = sys::attr_directory;
    n->parent = dir;
    dir->kids.push_back(std::move(n));
    return dir->kids.back().get();
}

std::string full_path(const Node* n, int drive)
{
    std::string s;
    for (; n->parent; n = n->parent)
        s = "\\" + n->name + s;
    return std::string(1, static_cast<char>('A' + drive)) + ":" + (s.empty() ? "\\" : s);
}

int drive_holding(const Node* n)
{
    while (n->parent)
        n = n->parent;
    for (auto& d : drives) {
        if (d.second.root.get() == n)
            return d.first;
    }
    return -1;
}

void list(const Node* n, const std::string& prefix, std::string* out)
{
    for (auto& k : n->kids) {
        std::string p = prefix + k->name;
        *out += p + (k->dir ? "\\\n" : "\n");
        if (k->dir)
            list(k.get(), p + "\\", out);
    }
}

// Continues after the entry last returned, by its serial, so that deleting
// entries during a search skips none of the others (as on DOS).
struct Search {
    Node* dir;
    uint32_t after;  // serial of the entry last returned
    int8_t dots;     // "." and ".." still to return
    uint8_t attrib;
};
static_assert(sizeof(Search) <= sizeof(sys::FindRecord::reserved), "search state fits the find record");

// Whether the next call of kind `what` is the one armed to fail.
bool faults(Fault what)
{
    long& n = fault_after[static_cast<int>(what)];
    if (n < 0)
        return false;
    return n-- == 0;
}

void detach(Node* n)
{
    auto& kids = n->parent->kids;
    for (auto it = kids.begin(); it != kids.end(); ++it) {
        if (it->get() == n) {
            kids.erase(it);
            return;
        }
    }
}

}  // namespace

void fail_after(Fault what, long n)
{
    fault_after[static_cast<int>(what)] = n;
}

void disk_room(long bytes)
{
    room = bytes;
}

// Whether names are taken as the Unix file systems take them, case and all,
// by sys::names_ignore_case(); the drives themselves go on folding.
bool unix_rule = false;

void reset_files()
{
    unix_rule = false;
    for (long& n : fault_after)
        n = -1;
    room = -1;
    drives.clear();
    handles.clear();
    next_handle = 5;
    current = 2;
    add_drive('C');
}

void unix_names(bool on)
{
    unix_rule = on;
}

// Tests that never call fake::reset() still find drive C:.
const struct Boot {
    Boot() { reset_files(); }
} boot;

void add_drive(char letter)
{
    int n = sys::toupper(letter) - 'A';
    Drive d;
    d.root = std::make_unique<Node>();
    d.root->dir = true;
    d.root->attrib = sys::attr_directory;
    d.cwd = d.root.get();
    drives[n] = std::move(d);
}

void readonly_drive(char letter)
{
    drives[sys::toupper(letter) - 'A'].readonly = true;
}

bool make_dirs(const char* path)
{
    Parsed p;
    if (!parse(path, &p))
        return false;
    Drive& d = drives[p.drive];
    Node* n = p.rooted ? d.root.get() : d.cwd;
    for (const std::string& e : p.parts) {
        Node* c = child(n, e);
        if (c && !c->dir)
            return false;
        n = c ? c : add(n, e, true);
    }
    return true;
}

bool put_file(const char* path, const std::string& content)
{
    std::string leaf;
    Node* dir = resolve(path, &leaf);
    if (!dir)
        return false;
    Node* f = child(dir, leaf);
    if (f && f->dir)
        return false;
    if (!f)
        f = add(dir, leaf, false);
    f->data = content;
    return true;
}

bool exists(const char* path)
{
    return resolve(path) != nullptr;
}

bool is_dir(const char* path)
{
    Node* n = resolve(path);
    return n && n->dir;
}

std::string file(const char* path, bool* found)
{
    Node* n = resolve(path);
    bool ok = n && !n->dir;
    if (found)
        *found = ok;
    return ok ? n->data : std::string();
}

void set_attrib(const char* path, uint8_t attrib)
{
    if (Node* n = resolve(path))
        n->attrib = static_cast<uint8_t>(attrib | (n->dir ? sys::attr_directory : 0));
}

void set_mtime(const char* path, int32_t mtime)
{
    if (Node* n = resolve(path))
        n->mtime = mtime;
}

void fail_stat(const char* path)
{
    if (Node* n = resolve(path))
        n->stat_fails = true;
}

void fail_chdir(const char* path)
{
    if (Node* n = resolve(path))
        n->chdir_fails = true;
}

void mount(const char* path)
{
    if (Node* n = resolve(path))
        n->mounted = true;
}

void hold(const char* path)
{
    if (Node* n = resolve(path))
        n->held = true;
}

std::string cwd()
{
    return full_path(drives[current].cwd, current);
}

int disk()
{
    return current;
}

std::string tree(const char* root)
{
    std::string out;
    Node* n = resolve(root);
    if (n) {
        std::string prefix = full_path(n, drive_holding(n));
        if (prefix.back() != '\\')
            prefix += '\\';
        list(n, prefix, &out);
    }
    return out;
}

}  // namespace fake

namespace sys {

bool names_ignore_case()
{
    return !fake::unix_rule;
}

void walk_begin()
{
}

void walk_end()
{
}

using fake::Node;

namespace raw {

const bool crlf = true;

int open(const char* name, Open how)
{
    std::string leaf;
    Node* dir = fake::resolve(name, &leaf);
    Node* f = dir ? fake::child(dir, leaf) : nullptr;
    if (how == Open::read) {
        if (!f || f->dir) {
            fake::error_text = fake::not_there;
            return -1;
        }
    } else {
        if (!dir || (f && (f->dir || (f->attrib & attr_readonly))) || !fake::writable(name)) {
            fake::error_text = "Permission denied";
            return -1;
        }
        if (f && how == Open::create_new) {
            fake::error_text = "File exists";
            return -1;
        }
        if (!f)
            f = fake::add(dir, leaf, false);
        if (how == Open::write)
            f->data.clear();
        // As DOS: a work file takes the hidden and system attributes of
        // the file it takes the place of, and is marked as changed.
        if (how == Open::create_new && work_target) {
            Node* old = fake::resolve(work_target);
            f->attrib = static_cast<uint8_t>(attr_archive | (old ? old->attrib & (attr_hidden | attr_system) : 0));
        }
    }
    int h = fake::next_handle++;
    fake::handles[h] = fake::Handle{f, how == Open::append ? f->data.size() : 0, how != Open::read};
    return h;
}

namespace {

// Up to `n` bytes of `data` from `pos` on, moving `pos` past them.
int take(const std::string& data, size_t& pos, void* buf, int n)
{
    size_t left = data.size() - pos;
    size_t k = left < static_cast<size_t>(n) ? left : static_cast<size_t>(n);
    ::memcpy(buf, data.data() + pos, k);
    pos += k;
    return static_cast<int>(k);
}

}  // namespace

int read(int h, void* buf, int n)
{
    if (h == 0)
        return take(fake::stdin_text, fake::stdin_pos, buf, n);
    auto it = fake::handles.find(h);
    if (it == fake::handles.end() || it->second.write)
        return -1;
    if (fake::faults(fake::Fault::read)) {
        fake::error_text = "Read fault";
        return -1;
    }
    return take(it->second.node->data, it->second.pos, buf, n);
}

int write(int h, const void* buf, int n)
{
    const char* p = static_cast<const char*>(buf);
    if (h == 1 || h == 2) {
        (h == 1 ? fake::stdout_text : fake::stderr_text).append(p, static_cast<size_t>(n));
        return n;
    }
    auto it = fake::handles.find(h);
    if (it == fake::handles.end() || !it->second.write)
        return -1;
    if (fake::faults(fake::Fault::write)) {
        fake::error_text = "Write fault";
        return -1;
    }
    if (fake::room >= 0 && n > fake::room) {
        n = static_cast<int>(fake::room);
        fake::error_text = "Disk full";
    }
    if (fake::room >= 0)
        fake::room -= n;
    fake::Handle& hd = it->second;
    hd.node->data.replace(hd.pos, static_cast<size_t>(n), p, static_cast<size_t>(n));
    hd.pos += static_cast<size_t>(n);
    return n;
}

int close(int h)
{
    auto it = fake::handles.find(h);
    if (it == fake::handles.end())
        return -1;
    bool written = it->second.write;
    fake::handles.erase(it);
    if (written && fake::faults(fake::Fault::close)) {
        fake::error_text = "Write fault";
        return -1;
    }
    return 0;
}

const char* last_error_text()
{
    return fake::error_text;
}

}  // namespace raw

int getdisk()
{
    return fake::current;
}

void setdisk(int drive)
{
    if (fake::drives.count(drive))
        fake::current = drive;
}

int chdir(const char* path)
{
    Node* n = fake::resolve(path);
    if (!n || !n->dir || n->chdir_fails) {
        fake::error_text = n && n->chdir_fails ? "Permission denied" : fake::not_there;
        return -1;
    }
    fake::drives[fake::drive_holding(n)].cwd = n;
    return 0;
}

bool enterable(const FindRecord*, const char* path, int)
{
    return chdir(path) == 0;
}

bool getcwd(char* buf, int size)
{
    return getdcwd(fake::current, buf, size);
}

bool getdcwd(int drive, char* buf, int size)
{
    auto d = fake::drives.find(drive);
    std::string s = d == fake::drives.end() ? std::string() : fake::full_path(d->second.cwd, drive);
    if (s.empty() || static_cast<int>(s.size()) >= size) {
        fake::error_text = "Invalid drive";
        if (size > 0)
            buf[0] = 0;
        return false;
    }
    ::strcpy(buf, s.c_str());
    return true;
}

bool not_found()
{
    return fake::error_text == fake::not_there;
}

bool mount_point(const char* name)
{
    Node* n = fake::resolve(name);
    return n && n->mounted;
}

int mkdir(const char* path)
{
    std::string leaf;
    Node* dir = fake::resolve(path, &leaf);
    if (!dir || fake::child(dir, leaf) || !fake::writable(path)) {
        fake::error_text = "Permission denied";
        return -1;
    }
    fake::add(dir, leaf, true);
    return 0;
}

namespace {

int remove_node(const char* path, bool want_dir)
{
    Node* n = fake::resolve(path);
    bool is_cwd = false;
    for (auto& d : fake::drives)
        is_cwd = is_cwd || d.second.cwd == n;
    if (!n || !n->parent || n->dir != want_dir || (n->attrib & attr_readonly) || !fake::writable(path) ||
        (want_dir && (!n->kids.empty() || is_cwd))) {
        fake::error_text = n ? "Permission denied" : fake::not_there;
        return -1;
    }
    for (auto& h : fake::handles) {
        if (h.second.node == n)
            return -1;
    }
    fake::detach(n);
    return 0;
}

// The record's date and time words hold the entry's time, read as UTC and
// cut to even seconds as DOS keeps them.
void fill(FindRecord* rec, const Node* n, const char* name)
{
    time_t t = n->mtime;
    struct tm tm;
    gmtime_r(&t, &tm);
    rec->attrib = n->attrib;
    rec->time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    rec->date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    rec->size = static_cast<uint32_t>(n->data.size());
    ::strncpy(rec->name, name, sizeof rec->name - 1);
    rec->name[sizeof rec->name - 1] = 0;
}

}  // namespace

int rmdir(const char* path)
{
    return remove_node(path, true);
}

int unlink(const char* path)
{
    return remove_node(path, false);
}

// As DOS: the old file is deleted, then the new one renamed.
int replace(const char* from, const char* to)
{
    Node* f = fake::resolve(from);
    std::string leaf;
    Node* dir = fake::resolve(to, &leaf);
    if (!f || f->dir || dir != f->parent) {
        fake::error_text = fake::not_there;
        return -1;
    }
    if (!fake::writable(to)) {
        fake::error_text = "Permission denied";
        return -1;
    }
    Node* old = fake::child(dir, leaf);
    bool deleted = false;
    if (old) {
        if (fake::faults(fake::Fault::replace_delete) || remove_node(to, false) != 0) {
            fake::error_text = "Permission denied";
            return -1;
        }
        deleted = true;
    }
    if (fake::faults(fake::Fault::replace_rename)) {
        fake::error_text = "Permission denied";
        return deleted ? 1 : -1;
    }
    f->name = fake::upper(leaf);
    return 0;
}

const char* rewrite_target(const char* name, char*, int)
{
    return name;
}

void release_work()
{
}

// As DOS, but that a file another run holds (fake::hold) is left alone.
int settle_rewrite(const char* work, const char* complete, const char* to)
{
    int left = 0;
    Node* w = fake::resolve(work);
    if (w && w->held)
        left |= rewrite_held;
    else if (w)
        remove_node(work, false);
    Node* c = fake::resolve(complete);
    if (c && c->held)
        left |= complete_left | rewrite_held;
    else if (c && replace(complete, to) != 0)
        left |= complete_left;
    return left;
}

bool diropens(const char* path)
{
    Node* n = fake::resolve(path);
    return n && n->dir;
}

// Lists "*.*" of a directory; a pattern naming an entry finds that entry.
int findfirst(const char* pattern, FindRecord* rec, int attrib)
{
    ::memset(rec, 0, sizeof *rec);
    std::string leaf;
    Node* dir = fake::resolve(pattern, &leaf);
    if (!dir)
        return fake::path_not_found;
    fake::Search s{dir, 0, static_cast<int8_t>(dir->parent ? 2 : 0), static_cast<uint8_t>(attrib)};
    if (leaf != "*.*" && leaf != "*") {
        Node* n = fake::child(dir, leaf);
        if (!n || (n->attrib & ~s.attrib & (attr_hidden | attr_system | attr_directory)))
            return sys::no_more_files;
        fill(rec, n, n->name.c_str());
        s.dir = nullptr;
        ::memcpy(rec->reserved, &s, sizeof s);
        return 0;
    }
    ::memcpy(rec->reserved, &s, sizeof s);
    return findnext(rec);
}

int findnext(FindRecord* rec)
{
    fake::Search s;
    ::memcpy(&s, rec->reserved, sizeof s);
    if (!s.dir)
        return sys::no_more_files;
    int r = sys::no_more_files;
    while (true) {
        if (s.dots > 0) {
            fill(rec, s.dir, s.dots-- == 2 ? "." : "..");
            rec->attrib = attr_directory;
            r = 0;
            break;
        }
        const Node* n = nullptr;
        for (auto& k : s.dir->kids) {
            if (k->serial > s.after) {
                n = k.get();
                break;
            }
        }
        if (!n)
            break;
        s.after = n->serial;
        if (n->attrib & ~s.attrib & (attr_hidden | attr_system | attr_directory | attr_volume))
            continue;
        fill(rec, n, n->name.c_str());
        r = 0;
        break;
    }
    ::memcpy(rec->reserved, &s, sizeof s);
    return r;
}

int stat(const char* path, Stat* st)
{
    Node* n = fake::resolve(path);
    if (!n || n->stat_fails) {
        fake::error_text = n ? "Permission denied" : fake::drive_of(path) < 0 ? "Invalid drive" : fake::not_there;
        return -1;
    }
    uint16_t mode = n->dir ? mode_dir | mode_exec : mode_file;
    mode |= mode_read;
    if (!(n->attrib & attr_readonly))
        mode |= mode_write;
    st->mode = mode;
    st->attrib = n->attrib;
    st->mtime = n->mtime;
    st->size = static_cast<int32_t>(n->data.size());
    return 0;
}

}  // namespace sys

// The walk whose directories other threads list ahead of it.
//
// Each directory the walk meets is a node. The threads list nodes taken
// from a stack, on which each listing puts the subdirectories it found, the
// first on top: the top is the next directory of the walk's own order that
// no one lists yet, so the threads stay just ahead of the walk. The walk
// takes each listing as it needs it, waiting for one that a thread makes,
// or making one that no thread has begun itself. A node that the walk
// passes without going into it is dropped with what is below it. The
// threads stop while `ahead` nodes wait, listed, for the walk: memory stays
// bounded.
//
// Who owns a node: the walk, from the moment it takes it; before that its
// state decides. Pending, it is on the stack, and whoever takes it off
// lists it; dropped while pending, the thread that takes it off frees it;
// dropped while being listed, the thread that lists it frees it; dropped
// when listed, the walk frees it.
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/listing.h"
#include "platform/posix/ahead.h"
#include "platform/posix/walk.h"

namespace sys::posix {

namespace {

constexpr int path_not_found = 3;
constexpr long ahead_limit = 32768;    // nodes listed that wait for the walk

enum State : int { pending, listing, listed, dropped };

// The top of a walk's tree, open while a node of it lives, its path, and
// the attributes that its findfirst asked for.
struct Tree {
    int fd;
    std::string top;
    uint8_t attrib;
    std::atomic<long> nodes{0};
};

struct Node {
    std::atomic<int> state{pending};
    Tree* tree;
    std::string path;               // relative to the tree's top ("" for the top)
    size_t name_at;                 // where its name begins in `path`
    bool hidden;
    bool enters = false;            // listed: whether it can be entered
    int error = 0;                  // listed: 0, or findfirst's error
    std::vector<Node*> children;    // listed: the subdirectories
};

struct Engine {
    std::mutex m;
    std::condition_variable work;       // for the threads: a node, or room ahead
    std::condition_variable done;       // for the walk: a listing it waits for
    std::vector<Node*> stack;
    std::atomic<long> ahead{0};         // listed nodes that the walk has not freed
    bool walk_waits = false;
};

Engine* engine = nullptr;

void free_node(Node* n)
{
    Tree* t = n->tree;
    delete n;
    if (t->nodes.fetch_sub(1) == 1) {
        close(t->fd);
        delete t;
    }
}

// The listing of one node: its directory opened where it lies below the
// tree's top, without following a symbolic link, and its subdirectories
// read.
void list_node(Node* n)
{
    int fd;
    if (n->path.empty()) {
        fd = dup(n->tree->fd);
        n->enters = true;
    } else {
        fd = open_below(n->tree->fd, n->path.c_str());
        n->enters = fd >= 0 || enters_unread(n->tree->fd, n->path.c_str());
    }
    Listing* l = list_open(fd);
    if (!l) {
        n->error = path_not_found;
        return;
    }
    // The mount points of pseudo file systems are passed over, as the
    // directory calls pass them.
    const std::string& top = n->tree->top;
    std::string full = n->path.empty() ? top : (top == "/" ? "" : top) + '/' + n->path;
    int in = walk::pruned_in(full.c_str(), full.size());
    while (dirent64* e = list_next(l)) {
        const char* name = e->d_name;
        if (dot_entry(name))
            continue;
        if (is_directory(l->fd, e) != 1)
            continue;
        // As DOS does: hidden, system and directory entries only when asked for.
        uint8_t attr = attr_directory | (name[0] == '.' ? attr_hidden : 0);
        size_t len = ::strlen(name);
        if (attr & ~n->tree->attrib & (attr_hidden | attr_system | attr_directory) || len >= sizeof FindRecord::name)
            continue;
        if (in >= 0 && walk::pruned(in, name))
            continue;
        auto* c = new Node;
        c->tree = n->tree;
        n->tree->nodes.fetch_add(1);
        c->path = n->path.empty() ? std::string(name, len) : n->path + '/' + name;
        c->name_at = c->path.size() - len;
        c->hidden = attr & attr_hidden;
        n->children.push_back(c);
    }
    list_close(l);
}

void drop(Node* n);

// A listed node is freed: the threads may list one more if they stopped.
void one_less_ahead()
{
    if (engine->ahead.fetch_sub(1) == ahead_limit) {
        std::lock_guard<std::mutex> g(engine->m);
        engine->work.notify_one();
    }
}

// Frees a listed node that the walk will not go into, and what is below it.
void drop_listed(Node* n)
{
    std::vector<Node*> todo{n};
    while (!todo.empty()) {
        Node* x = todo.back();
        todo.pop_back();
        for (Node* c : x->children) {
            if (c && c->state.exchange(dropped) == listed)
                todo.push_back(c);
        }
        one_less_ahead();
        free_node(x);
    }
}

void drop(Node* n)
{
    if (n->state.exchange(dropped) == listed)
        drop_listed(n);
}

// A node listed: its subdirectories go on the stack, the first on top.
void finish(Node* n)
{
    {
        std::lock_guard<std::mutex> g(engine->m);
        for (size_t k = n->children.size(); k-- > 0;)
            engine->stack.push_back(n->children[k]);
        ++engine->ahead;
        if (!n->children.empty())
            engine->work.notify_all();
    }
    int was = listing;
    if (!n->state.compare_exchange_strong(was, listed)) {
        // Dropped while it was listed: so is what it found.
        for (Node* c : n->children)
            drop(c);
        one_less_ahead();
        free_node(n);
        return;
    }
    std::lock_guard<std::mutex> g(engine->m);
    if (engine->walk_waits)
        engine->done.notify_all();
}

void run_thread()
{
    std::unique_lock<std::mutex> g(engine->m);
    for (;;) {
        engine->work.wait(g, [] { return !engine->stack.empty() && engine->ahead < ahead_limit; });
        Node* n = engine->stack.back();
        engine->stack.pop_back();
        g.unlock();
        int was = pending;
        if (n->state.compare_exchange_strong(was, listing)) {
            list_node(n);
            finish(n);
        } else if (was == dropped) {
            free_node(n);
        }
        g.lock();
    }
}

// The threads that list: one fewer than the cores this process may run on,
// or than ZUX_THREADS says; none on one core.
bool start_engine()
{
    static int threads = -1;
    if (threads >= 0)
        return threads > 0;
    cpu_set_t cpus;
    int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    if (const char* want = getenv("ZUX_THREADS")) {
        int n = atoi(want);
        if (n >= 1)
            cores = n;
    }
    threads = cores - 1;
    if (threads <= 0)
        return false;
    engine = new Engine;
    for (int k = 0; k < threads; ++k)
        std::thread(run_thread).detach();
    return true;
}

// The walk's node, listed: by a thread, or by the walk itself when no
// thread took it yet.
void take(Node* n)
{
    if (n->state.load() == listed)
        return;
    std::unique_lock<std::mutex> g(engine->m);
    if (n->state.load() == pending) {
        for (size_t k = engine->stack.size(); k-- > 0;) {
            if (engine->stack[k] == n) {
                engine->stack.erase(engine->stack.begin() + long(k));
                n->state.store(listing);
                g.unlock();
                list_node(n);
                finish(n);
                return;
            }
        }
    }
    engine->walk_waits = true;
    engine->done.wait(g, [n] { return n->state.load() == listed; });
    engine->walk_waits = false;
}

// The walk is done with a node it took, whose subdirectories it passed.
void release(Node* n)
{
    one_less_ahead();
    free_node(n);
}

// The subdirectory that enterable said could be entered, for the findfirst
// that lists it next by `kept_path`.
Node* kept = nullptr;
std::string kept_path;

void let_go()
{
    if (!kept)
        return;
    for (Node*& c : kept->children)
        drop(c);
    release(kept);
    kept = nullptr;
}

Search search_of(const FindRecord* rec)
{
    Search s;
    ::memcpy(&s, rec->reserved, sizeof s);
    return s;
}

}  // namespace

int ahead_next(FindRecord* rec)
{
    Search s = search_of(rec);
    auto* n = static_cast<Node*>(s.state);
    if (!n)
        return no_more_files;
    // A subdirectory passed without going into it is dropped.
    if (s.at >= 0 && n->children[size_t(s.at)])
        drop(n->children[size_t(s.at)]);
    ++s.at;
    int r = 0;
    if (size_t(s.at) < n->children.size()) {
        Node* c = n->children[size_t(s.at)];
        rec->attrib = c->hidden ? attr_directory | attr_hidden : attr_directory;
        ::memcpy(rec->name, c->path.c_str() + c->name_at, c->path.size() - c->name_at + 1);
    } else {
        release(n);
        s.state = nullptr;
        r = no_more_files;
    }
    ::memcpy(rec->reserved, &s, sizeof s);
    return r;
}

int ahead_first(const char* dir, FindRecord* rec, int attrib)
{
    if (!start_engine())
        return -1;
    Node* n = nullptr;
    if (kept && kept_path == dir) {
        n = kept;
        kept = nullptr;
    } else {
        let_go();
        int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return path_not_found;
        auto* t = new Tree;
        t->fd = fd;
        t->top = dir;
        t->attrib = uint8_t(attrib);
        t->nodes = 1;
        n = new Node;
        n->tree = t;
        n->name_at = 0;
        n->hidden = false;
        n->state = listing;
        list_node(n);
        finish(n);
    }
    walk::listed();
    if (n->error) {
        release(n);
        return path_not_found;
    }
    Search s{n, -1, uint8_t(attrib), false, true, -1};
    ::memcpy(rec->reserved, &s, sizeof s);
    return ahead_next(rec);
}

bool ahead_enterable(const FindRecord* rec, const char* path, int len)
{
    let_go();
    Search s = search_of(rec);
    auto* n = static_cast<Node*>(s.state);
    if (!n || s.at < 0 || size_t(s.at) >= n->children.size())
        return false;
    Node* c = n->children[size_t(s.at)];
    n->children[size_t(s.at)] = nullptr;
    take(c);
    if (!c->enters) {
        release(c);
        return false;
    }
    kept = c;
    kept_path.assign(path, size_t(len));
    return true;
}

}  // namespace sys::posix

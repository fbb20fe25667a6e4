// Process, heap, environment and standard streams of the fake platform.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/common/raw.h"
#include "platform/fake/fake.h"
#include "platform/fake/parts.h"

namespace fake {

namespace {

std::map<std::string, std::string> environment;
long allocs_until_failure = -1;
std::string handed_over_dir;
void (*exit_fn)(int) = nullptr;
bool has_home_dir = false;
std::string home_dir_value;

}  // namespace

std::string stdin_text;
size_t stdin_pos = 0;
std::string stdout_text;
std::string stderr_text;

void reset_process()
{
    environment.clear();
    allocs_until_failure = -1;
    handed_over_dir.clear();
    has_home_dir = false;
    stdin_text.clear();
    stdin_pos = 0;
    stdout_text.clear();
    stderr_text.clear();
    sys::reset_std_streams();
}

void reset()
{
    reset_process();
    reset_files();
    reset_console();
}

void set_env(const char* name, const char* value)
{
    if (value)
        environment[name] = value;
    else
        environment.erase(name);
}

void set_home_dir(const char* dir)
{
    has_home_dir = dir != nullptr;
    home_dir_value = dir ? dir : "";
}

void set_stdin(const std::string& text)
{
    stdin_text = text;
    stdin_pos = 0;
    sys::reset_std_streams();
}

std::string out()
{
    sys::fflush(sys::out);
    return stdout_text;
}

std::string err()
{
    return stderr_text;
}

void clear_output()
{
    sys::fflush(sys::out);
    stdout_text.clear();
    stderr_text.clear();
    handed_over_dir.clear();
}

std::string handed_over()
{
    return handed_over_dir;
}

void set_exit(void (*fn)(int status))
{
    exit_fn = fn;
}

void fail_alloc_after(long n)
{
    allocs_until_failure = n;
}

bool allocation_fails()
{
    if (allocs_until_failure < 0)
        return false;
    if (allocs_until_failure == 0) {
        allocs_until_failure = -1;
        return true;
    }
    --allocs_until_failure;
    return false;
}

}  // namespace fake

namespace sys {

// The program's end inside a test: what it wrote to stderr reaches the real
// stderr, so that a death test can look at it.
void exit(int status)
{
    flush_all();
    if (fake::exit_fn)
        fake::exit_fn(status);
    ::fwrite(fake::stderr_text.data(), 1, fake::stderr_text.size(), stderr);
    ::fflush(stderr);
    ::_exit(status);
}

const char* getenv(const char* name)
{
    auto it = fake::environment.find(name);
    return it == fake::environment.end() ? nullptr : it->second.c_str();
}

// The fake drives model DOS: the data files stay in the home directory.
const char* data_dir(const char* home, const char* const*, int)
{
    return home;
}

const char* home_dir()
{
    return fake::has_home_dir ? fake::home_dir_value.c_str() : nullptr;
}

void hand_over_dir(const char* dir)
{
    fake::handed_over_dir = dir;
}

void* malloc(size_t n)
{
    if (fake::allocation_fails())
        return nullptr;
    return ::malloc(n ? n : 1);
}

void* realloc(void* p, size_t n)
{
    if (fake::allocation_fails())
        return nullptr;
    return ::realloc(p, n ? n : 1);
}

void free(void* p)
{
    ::free(p);
}

}  // namespace sys

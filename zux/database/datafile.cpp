// Writing the data files through work and complete files, and reading them
// back.
#include "zux/database/datafile.h"
#include "zux/zorq/error.h"

#include "zux/zorq/text.h"

namespace {

constexpr char work_mark = '$';
constexpr char complete_mark = '!';

// In static storage, which code reaches in fewer bytes than the stack.
sys::Stat status;

bool exists(const char* name)
{
    return sys::stat(name, &status) == 0;
}

bool is_zux_name(const char* name)
{
    static const char ext[] = ".zux";
    size_t len = sys::strlen(name);
    size_t n = sizeof ext - 1;
    if (len < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (foldCase(name[len - n + i]) != ext[i])
            return false;
    }
    return true;
}

// The files of a rewrite of `name`: the one it replaces, and beside that
// its work and complete files, named by the last character. False when
// there is none, they do not fit a path buffer, or they would be the file
// itself.
bool name_files(DataFile* d, const char* name)
{
    d->name = name;
    if (sys::runs_overlap)
        d->busy = false;
    const char* t = sys::rewrite_target(name, d->link, DD_MAXDIR);
    d->target = t;
    size_t n = t ? sys::strlen(t) : 0;
    if (n == 0 || n >= DD_MAXDIR || t[n - 1] == work_mark || t[n - 1] == complete_mark)
        return false;
    sys::strcpy(d->work, t);
    sys::strcpy(d->complete, t);
    d->work[n - 1] = work_mark;
    d->complete[n - 1] = complete_mark;
    return true;
}

int settle(DataFile* d)
{
    return sys::settle_rewrite(d->work, d->complete, d->target);
}

}  // namespace

bool data_rewrite(DataFile* d, const char* name)
{
    if (!name_files(d, name))
        return false;
    if (exists(d->target) &&
        ((status.mode & sys::mode_type) == sys::mode_dir || !(status.mode & sys::mode_write)))
        return false;
    // A complete file that could not take the data file's place would come
    // back in the place of what is written now.
    int left = settle(d);
    if (left) {
        if (sys::runs_overlap && (left & sys::rewrite_held)) {
            zux_warn("%s is being written by another run; it is left as it is.\n", name);
            d->busy = true;
        }
        return false;
    }
    d->f = sys::fopen_work(d->work, d->target);
    return d->f != nullptr;
}

bool data_append(DataFile* d, const char* name)
{
    d->name = name;
    if (sys::runs_overlap)
        d->busy = false;
    sys::File* old = data_open(name);
    if (!old && exists(name))
        return false;
    if (!data_rewrite(d, name)) {
        sys::fclose(old);
        return false;
    }
    if (!old)
        return true;
    int last = sys::fcopy(old, d->f);
    if (!data_close_read(old, name)) {
        data_abandon(d);
        return false;
    }
    if (last != sys::eof && last != '\n')
        sys::fputc('\n', d->f);
    return true;
}

void data_refused(const DataFile* d, const char* fmt)
{
    if (!(sys::runs_overlap && d->busy))
        zux_warn(fmt, d->name);
}

// No complete file is there to be replaced by the work file: the rewrite
// settled it before it began, and no other run can begin one while this
// run holds its work file.
bool data_commit(DataFile* d)
{
    const char* why;
    bool written = sys::fclose(d->f, &why) == 0;
    d->f = nullptr;
    const char* made = d->work;
    int replaced = -1;
    if (written && sys::replace(d->work, d->complete) == 0) {
        made = d->complete;
        replaced = sys::replace(d->complete, d->target);
    }
    if (written && replaced != 0)
        why = sys::syserror();
    if (replaced < 0) {
        zux_warn("cannot write %s: %s; the file is left as it was.\n", d->name, why);
        sys::unlink(made);
    } else if (replaced > 0) {
        zux_warn("cannot rename %s to %s: %s; the next run takes %s.\n", made, d->name, why, made);
    }
    sys::release_work();
    return replaced == 0;
}

void data_abandon(DataFile* d)
{
    if (!d->f)
        return;
    sys::fclose(d->f);
    d->f = nullptr;
    sys::unlink(d->work);
    sys::release_work();
}

bool data_close_read(sys::File* f, const char* name)
{
    bool whole = !sys::ferror(f);
    const char* why;
    sys::fclose(f, &why);
    if (!whole)
        zux_warn("cannot read %s: %s; the file is left as it was.\n", name, why);
    return whole;
}

sys::File* data_open(const char* name)
{
    DataFile reading;   // the names of the file opened
    if (is_zux_name(name) && name_files(&reading, name) && (settle(&reading) & sys::complete_left)) {
        if (sys::File* f = sys::fopen(reading.complete, "r"))
            return f;
    }
    return sys::fopen(name, "r");
}

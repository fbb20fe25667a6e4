// Writing the data files through work files, and reading them back.
#include "zux/database/datafile.h"
#include "zux/zorq/error.h"

#include "zux/zorq/text.h"

namespace {

// The last character of a work file's name, tried in turn until a name is
// free: "treedata.zu$", then "treedata.zu0" and on. The first is the one
// that a reader takes for a missing data file.
constexpr char work_marks[] = "$0123456789";

// In static storage, which code reaches in fewer bytes than the stack.
sys::Stat status;
char taken_work[DD_MAXDIR];   // the work file that data_open takes

bool work_name(const char* name, char mark, char* work)
{
    size_t len = sys::strlen(name);
    if (len == 0 || len >= DD_MAXDIR || name[len - 1] == mark)
        return false;
    sys::memcpy(work, name, len + 1);
    work[len - 1] = mark;
    return true;
}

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

}  // namespace

bool data_rewrite(DataFile* d, const char* name)
{
    d->f = nullptr;
    d->name = name;
    if (exists(name) &&
        ((status.mode & sys::mode_type) == sys::mode_dir || !(status.mode & sys::mode_write)))
        return false;
    for (const char* mark = work_marks; *mark; ++mark) {
        if (!work_name(name, *mark, d->work))
            continue;
        d->f = sys::fopen(d->work, "wx");
        if (d->f)
            return true;
        // Only a name that is taken is worth passing over.
        if (!exists(d->work))
            return false;
    }
    return false;
}

bool data_append(DataFile* d, const char* name)
{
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

bool data_commit(DataFile* d)
{
    const char* why;
    bool written = sys::fclose(d->f, &why) == 0;
    d->f = nullptr;
    if (!written) {
        zux_warn("cannot write %s: %s; the file is left as it was.\n", d->name, why);
        sys::unlink(d->work);
        return false;
    }
    int replaced = sys::replace(d->work, d->name);
    if (replaced == 0)
        return true;
    why = sys::syserror();
    if (replaced < 0) {
        zux_warn("cannot replace %s: %s; the file is left as it was.\n", d->name, why);
        sys::unlink(d->work);
    } else {
        zux_warn("cannot rename %s to %s: %s; the next run takes %s.\n", d->work,
                 d->name, why, d->work);
    }
    return false;
}

void data_abandon(DataFile* d)
{
    if (!d->f)
        return;
    sys::fclose(d->f);
    d->f = nullptr;
    sys::unlink(d->work);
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
    if (sys::File* f = sys::fopen(name, "r"))
        return f;
    if (!is_zux_name(name) || !work_name(name, work_marks[0], taken_work) || exists(name) ||
        !exists(taken_work))
        return nullptr;
    return sys::fopen(sys::replace(taken_work, name) == 0 ? name : taken_work, "r");
}

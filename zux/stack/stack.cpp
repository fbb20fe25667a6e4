// The directory stack over the ZuxStack record. Slots in use are 0 to
// size - 1; whatever a stack file says, every slot index used lies there.
#include "zux/stack/stack.h"

#include "platform/sys.h"
#include "zux/database/datafile.h"
#include "zux/database/lines.h"
#include "zux/display/chooser.h"
#include "zux/zorq/error.h"

namespace {

// The stack file being written, in static storage, which code reaches in
// fewer bytes than the stack.
DataFile stack_out;

// A decimal integer in free format: white space, an optional sign, digits.
// Values beyond 16 bits stop at the limit.
bool read_int(sys::File* f, int16_t* value)
{
    int c;
    do
        c = sys::fgetc(f);
    while (sys::isspace(c));
    bool negative = c == '-';
    if (negative || c == '+')
        c = sys::fgetc(f);
    bool number = sys::isdigit(c);
    // The value stops at 32768, past every 16-bit value of either sign.
    int32_t v = 0;
    for (; sys::isdigit(c); c = sys::fgetc(f)) {
        v = v * 10 + (c - '0');
        if (v > -int32_t(INT16_MIN))
            v = -int32_t(INT16_MIN);
    }
    // What ended the digits, or stood in their place, is left for the next read.
    sys::ungetc(c, f);
    if (!number)
        return false;
    *value = int16_t(negative ? -v : v > INT16_MAX ? INT16_MAX : v);
    return true;
}

text move(ZuxStack ws, int32_t by)
{
    if (!ZuxStackUsable(ws))
        return nullptr;
    ws->current = ZuxStackRingSlot(int32_t(ws->current) + by % ws->size, ws->size);
    return ws->dir[ws->current];
}

}  // namespace

int stack_add(ZuxStack ws, const char* dir)
{
    if (!ws)
        return 0;
    // Past the last slot of the ring, or with no ring at all, back to slot
    // 0: without a ring the one entry of this run lives there.
    int16_t slot = ws->lastadded < 0 ? 0 : ws->lastadded + 1;
    if (slot >= ws->maxsize || slot > ws->size)
        slot = 0;
    ws->lastadded = slot;
    ws->current = slot;
    text copy = textNew(dir);
    if (slot < ws->size) {
        sys::free(ws->dir[slot]);
        ws->dir[slot] = copy;
    } else {
        addToZuxStackDir(copy, ws);
    }
    return 0;
}

int stack_read(ZuxStack ws, const char* stackfilename)
{
    if (!ws)
        return 0;
    sys::File* f = ws->maxsize > 0 ? data_open(stackfilename) : nullptr;
    if (f) {
        if (read_int(f, &ws->lastadded) && read_int(f, &ws->current)) {
            // What follows the numbers on their line is not a path.
            for (int c = sys::fgetc(f); c != '\n' && c != sys::eof; c = sys::fgetc(f)) {
            }
            char line[DD_MAXDIR];
            while (!sys::feof(f) && ws->size < ws->maxsize) {
                // A line that holds nothing before a NUL byte has no path.
                getline(line, DD_MAXDIR, f);
                if (line[0])
                    addToZuxStackDir(textNew(line), ws);
            }
        } else {
            zux_warn("Error parsing stack\n");
        }
        sys::fclose(f);
    }
    if (ws->size == 0) {
        // No file, a header that cannot be read, or one without paths: no
        // slot is named.
        ws->lastadded = ws->current = -1;
        return 0;
    }
    if (ws->lastadded >= ws->size)
        ws->lastadded = 0;
    if (ws->current >= ws->size)
        ws->current = 0;
    // Only a hand-edited file has negative numbers: the newest entry is
    // then the last one read, and the user stands there.
    if (ws->lastadded < 0)
        ws->lastadded = ws->size - 1;
    if (ws->current < 0)
        ws->current = ws->lastadded;
    return 0;
}

int stack_write(ZuxStack ws, const char* stackfilename)
{
    if (!ws || ws->maxsize <= 0)
        return 0;
    DataFile* d = &stack_out;
    if (!data_rewrite(d, stackfilename)) {
        data_refused(d, "Error opening stack-file %s for write.\n");
        return 0;
    }
    sys::fprintf(d->f, "%d %d\n", ws->lastadded, ws->current);
    for (int16_t i = 0; i < ws->size && i < ws->maxsize; ++i) {
        if (ws->dir[i])
            sys::fprintf(d->f, "%s\n", ws->dir[i]);
    }
    data_commit(d);
    return 0;
}

text stack_push(ZuxStack ws, int16_t push_ntimes)
{
    return move(ws, -int32_t(push_ntimes));
}

text stack_pop(ZuxStack ws, int16_t pop_ntimes)
{
    return move(ws, pop_ntimes);
}

int stack_print(ZuxStack ws, int use_numbers, int use_stdout)
{
    if (use_stdout)
        return display_list_stdout(nullptr, ws, wildMatches);
    return display_list_conio(nullptr, ws, wildMatches, use_numbers);
}

// CHOOSER.EXE: shows a list in the full-screen chooser on the real screen,
// driven by keys from standard input, and reports on standard output what
// the chooser returned and whether the screen and the cursor came back.
// Usage: CHOOSER N [show|keep|tall [ROW]]: entries c:/dir01 to c:/dirN (N at
// most 99), the cursor at column 5 of ROW (10) before the call; with "show"
// the heap is used up first, so that the chooser cannot save the screen and
// leaves its last screen, which is then printed row by row; with "tall" the
// screen has 50 rows (the 8x8 font) during the call, and 25 again afterwards.
#include "platform/dos/dos.h"
#include "platform/sys.h"
#include "zux/display/chooser.h"
#include "zux/zorq/nameset.h"
#include "zux/zorq/text.h"

namespace {

constexpr uint16_t video = 0xB800;   // colour text mode, page 0
constexpr int width = 80;
constexpr int max_height = 50;
int height = 25;
int cells = width * height;

uint8_t painted[width * max_height * 2];
uint8_t before[width * max_height * 2];
uint8_t after[width * max_height * 2];

void video_call(uint16_t ax, uint16_t bx)
{
    uint32_t a = ax, b = bx;
    __asm__ volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                     : "+a"(a), "+b"(b)
                     :
                     : "ecx", "edx", "esi", "edi", "memory", "cc");
}

// Rows of the screen as the BIOS data area holds them.
int bios_rows()
{
    return sys::dos::peek(0x40, 0x84) + 1;
}

// Read byte by byte through dos::peek, independent of the console library.
void read_video(uint8_t* to)
{
    for (int i = 0; i < cells * 2; ++i)
        to[i] = sys::dos::peek(video, static_cast<uint16_t>(i));
}

void print_rows()
{
    for (int y = 1; y <= height; ++y) {
        char row[width + 1];
        int end = 0;
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<char>(sys::dos::peek(video, static_cast<uint16_t>(((y - 1) * width + x) * 2)));
            if (row[x] != ' ')
                end = x + 1;
        }
        row[end] = 0;
        sys::printf("row %02d: %s\n", y, row);
    }
}

int differences(const uint8_t* a, const uint8_t* b)
{
    int n = 0;
    for (int i = 0; i < cells * 2; ++i)
        n += a[i] != b[i];
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    int size = argc > 1 ? sys::atoi(argv[1]) : 30;
    if (size < 1 || size > 99)
        size = 30;
    nameset list = namesetNew();
    for (int e = size; e >= 1; --e) {
        char path[16];
        sys::sprintf(path, "c:/dir%02d", e);
        addToNamesetArray(textNew(path), list);
    }

    bool tall = argc > 2 && sys::strcmp(argv[2], "tall") == 0;
    if (tall) {
        video_call(0x1112, 0);   // the 8x8 font: 50 rows on a VGA
        height = bios_rows();
        if (height > max_height)
            height = max_height;
        cells = width * height;
    }

    // A screen of every character and many attributes, the cursor in the middle.
    for (int i = 0; i < cells; ++i) {
        painted[2 * i] = static_cast<uint8_t>(i * 7 + 1);
        painted[2 * i + 1] = static_cast<uint8_t>(i / 3 + 0x10);
    }
    sys::puttext(1, 1, width, height, painted);
    int row = argc > 3 ? sys::atoi(argv[3]) : 10;
    sys::gotoxy(5, row);
    read_video(before);
    sys::text_info ti;
    sys::gettextinfo(&ti);

    bool show = argc > 2 && sys::strcmp(argv[2], "show") == 0;
    void* blocks[64];
    int held = 0;
    while (show && held < 64 && (blocks[held] = sys::malloc(1000)) != nullptr)
        ++held;

    int result = display_list_conio(list, nullptr, perfectMatches, 0);

    while (held > 0)
        sys::free(blocks[--held]);
    if (show)
        print_rows();

    read_video(after);
    sys::text_info ti2;
    sys::gettextinfo(&ti2);
    int changed = differences(before, after);
    if (tall)
        video_call(0x0003, 0);   // back to 25 rows for whatever runs next
    sys::printf("screen size: %d %d\n", ti.screenwidth, ti.screenheight);
    sys::printf("paint: %s\n", differences(painted, before) == 0 ? "ok" : "bad");
    sys::printf("result: %d %s\n", result,
                result >= 1 && result <= size ? list->array[result - 1] : "none");
    if (changed == 0)
        sys::printf("screen: same\n");
    else
        sys::printf("screen: %d bytes differ\n", changed);
    sys::printf("cursor: %d %d -> %d %d\n", ti.curx, ti.cury, ti2.curx, ti2.cury);
    freeNameset(list, withTexts);
    return 0;
}

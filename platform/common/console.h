// What the console backends share: the attribute of plain text and the
// record that gettextinfo reports.
#pragma once

#include "platform/sys.h"

namespace sys {

constexpr uint8_t normal_attr = 0x07;     // light grey on black
constexpr uint8_t colour_text_mode = 3;   // 80x25 colour text: the mode a screen off DOS reports

// The record for a window and a cursor in screen places (1-based): the
// cursor comes out relative to the window, as gotoxy takes it.
inline text_info text_info_of(int left, int top, int right, int bottom, int x, int y, int width,
                              int height, uint8_t mode)
{
    text_info ti;
    ti.winleft = static_cast<uint8_t>(left);
    ti.wintop = static_cast<uint8_t>(top);
    ti.winright = static_cast<uint8_t>(right);
    ti.winbottom = static_cast<uint8_t>(bottom);
    ti.attribute = normal_attr;
    ti.normattr = normal_attr;
    ti.currmode = mode;
    ti.screenheight = static_cast<uint8_t>(height);
    ti.screenwidth = static_cast<uint8_t>(width);
    ti.curx = static_cast<uint8_t>(x - left + 1);
    ti.cury = static_cast<uint8_t>(y - top + 1);
    return ti;
}

}  // namespace sys

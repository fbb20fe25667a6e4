// The modification time of a find record, from its DOS date and time words.
#include "platform/sys.h"

namespace sys {

namespace {

int32_t days_from_civil(int year, int month, int day)
{
    static const int16_t before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int32_t days = (year - 1970) * 365 + (year - 1969) / 4;   // leap days of 1972..year-1
    days += before_month[(month - 1) % 12] + day - 1;
    if (month > 2 && year % 4 == 0)
        ++days;
    return days;
}

}  // namespace

// Years 1980-2107; 2100 is taken as a leap year, as its date word cannot tell.
int32_t find_mtime(const FindRecord* rec)
{
    int year = 1980 + (rec->date >> 9);
    int month = (rec->date >> 5) & 15;
    int day = rec->date & 31;
    if (month < 1 || month > 12)
        month = 1;
    if (day < 1)
        day = 1;
    return days_from_civil(year, month, day) * 86400 + (rec->time >> 11) * 3600 +
           ((rec->time >> 5) & 63) * 60 + (rec->time & 31) * 2;
}

}  // namespace sys

// The runner of the DOS GoogleTest subset: registration, failure reports and
// main, which runs every test in the order of registration.
#include "gtest/gtest.h"

namespace testing {

namespace {

internal::TestInfo* first;
internal::TestInfo* last;
bool current_failed;

void print(const char* tag, const internal::TestInfo* t)
{
    sys::printf("%s %s.%s\n", tag, t->suite, t->name);
}

}  // namespace

Message& Message::add(const char* s)
{
    size_t have = sys::strlen(buf_);
    size_t room = sizeof buf_ - 1 - have;
    size_t n = sys::strlen(s);
    if (n > room)
        n = room;
    sys::memcpy(buf_ + have, s, n);
    buf_[have + n] = 0;
    return *this;
}

Message& Message::format(const char* fmt, ...)
{
    char b[48];
    va_list ap;
    va_start(ap, fmt);
    sys::vsnprintf(b, sizeof b, fmt, ap);
    va_end(ap);
    return add(b);
}

bool Test::HasFailure()
{
    return current_failed;
}

namespace internal {

bool add(TestInfo* info)
{
    info->next = nullptr;
    if (last)
        last->next = info;
    else
        first = info;
    last = info;
    return true;
}

void Reporter::operator=(const Message& m) const
{
    current_failed = true;
    sys::printf("%s:%d: Failure%s\n", file_, line_, fatal_ ? "" : " (non-fatal)");
    if (*text_)
        sys::printf("%s\n", text_);
    if (*m.text())
        sys::printf("%s\n", m.text());
}

Result streq(const char* ea, const char* eb, const char* a, const char* b, bool equal)
{
    bool same = a == b || (a && b && sys::strcmp(a, b) == 0);
    Result r{same == equal, {}};
    if (!r.ok)
        r.text << "Expected: (" << ea << ") " << (equal ? "==" : "!=") << " (" << eb << ")\n  " << ea << ": \""
               << a << "\"\n  " << eb << ": \"" << b << "\"";
    return r;
}

Result boolean(bool value, bool want, const char* expr)
{
    Result r{value == want, {}};
    if (!r.ok)
        r.text << "Value of: " << expr << "\n  Actual: " << value << "\nExpected: " << want;
    return r;
}

}  // namespace internal

void InitGoogleTest(int*, char**) {}

int RunAllTests()
{
    int count = 0, failed = 0;
    for (internal::TestInfo* t = first; t; t = t->next)
        ++count;
    sys::printf("[==========] Running %d tests.\n", count);
    for (internal::TestInfo* t = first; t; t = t->next) {
        print("[ RUN      ]", t);
        current_failed = false;
        Test* test = t->make();
        if (!test) {
            sys::printf("no memory for the test fixture\n");
            current_failed = true;
        } else {
            test->SetUp();
            if (!current_failed)
                test->TestBody();
            test->TearDown();
            delete test;
        }
        if (current_failed)
            ++failed;
        print(current_failed ? "[  FAILED  ]" : "[       OK ]", t);
    }
    sys::printf("[==========] %d tests ran.\n", count);
    sys::printf("[  PASSED  ] %d tests.\n", count - failed);
    if (failed)
        sys::printf("[  FAILED  ] %d tests.\n", failed);
    return failed ? 1 : 0;
}

}  // namespace testing

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

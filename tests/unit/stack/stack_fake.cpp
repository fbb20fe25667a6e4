// The stack against the fake platform: the bytes of the stack file, the
// messages, and the pick through the chooser.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "zux/stack/stack.h"

namespace {

// Runs the stack on the fake platform and compares exact file text, error output and picked slots.
// The fixture resets the fake around each test and frees the stack with its strings. `ring_dbc`
// counts on there being no file at C:\STACK.ZUX, so its read leaves an empty ring of three; the
// fourth add then wraps round and replaces /A, which leaves /D, /B, /C in slots 0 to 2 with slot 0
// last added and current.
class StackFake : public ::testing::Test {
protected:
    ZuxStack ws = nullptr;
    void SetUp() override { fake::reset(); }
    void TearDown() override
    {
        freeZuxStack(ws, withTexts);
        fake::reset();
    }
    void ring_dbc()
    {
        ws = ZuxStackNew(3);
        stack_read(ws, "C:\\STACK.ZUX");
        for (const char* d : {"/A", "/B", "/C", "/D"})
            stack_add(ws, d);
    }
};

TEST_F(StackFake, FileIsTextWithCrLf)
{
    ring_dbc();
    stack_write(ws, "C:\\STACK.ZUX");
    // Entries are written in slot order, not by age: /D is the newest but stands first because it
    // took slot 0.
    EXPECT_EQ(fake::file("C:\\STACK.ZUX"), "0 0\r\n/D\r\n/B\r\n/C\r\n");
    EXPECT_EQ(fake::err(), "");
}

TEST_F(StackFake, ParseErrorIsReported)
{
    ASSERT_TRUE(fake::put_file("C:\\STACK.ZUX", ""));
    ws = ZuxStackNew(10);
    stack_read(ws, "C:\\STACK.ZUX");
    EXPECT_EQ(fake::err(), "Zux: Error parsing stack\r\n");
    EXPECT_EQ(ws->size, 0);
}

TEST_F(StackFake, MissingFileIsSilent)
{
    ws = ZuxStackNew(10);
    stack_read(ws, "C:\\NONE\\STACK.ZUX");
    EXPECT_EQ(fake::err(), "");
    EXPECT_EQ(ws->lastadded, -1);
    EXPECT_EQ(ws->current, -1);
}

TEST_F(StackFake, WriteFailureIsReported)
{
    fake::add_drive('R');
    // The old file has to exist before the drive turns read-only, so that the last check can show
    // it kept its content.
    ASSERT_TRUE(fake::put_file("R:\\STACK.ZUX", "0 0\r\n/OLD\r\n"));
    fake::readonly_drive('R');
    ring_dbc();
    stack_write(ws, "R:\\STACK.ZUX");
    EXPECT_EQ(fake::err(), "Zux: Error opening stack-file R:\\STACK.ZUX for write.\r\n");
    EXPECT_EQ(fake::file("R:\\STACK.ZUX"), "0 0\r\n/OLD\r\n");
}

TEST_F(StackFake, PrintListsOldestFirstAndPicks)
{
    ring_dbc();
    fake::set_stdin("2\n");
    // The result is a slot index: slot 2 holds /C, and the pick moves `current` there from slot 0.
    EXPECT_EQ(stack_print(ws, 0, 1), 2);
    EXPECT_EQ(ws->current, 2);
    std::string out = fake::out();
    size_t b = out.find("/B"), c = out.find("/C"), d = out.find("/D *");
    EXPECT_TRUE(b != std::string::npos && c != std::string::npos && d != std::string::npos) << out;
    EXPECT_TRUE(b < c && c < d) << out;
}

TEST_F(StackFake, PrintOfAnEmptyStackPicksNothing)
{
    ws = ZuxStackNew(10);
    stack_read(ws, "C:\\STACK.ZUX");
    fake::set_stdin("1\n");
    EXPECT_EQ(stack_print(ws, 0, 1), -1);
    EXPECT_EQ(stack_print(ws, 1, 0), -1);
}

}  // namespace

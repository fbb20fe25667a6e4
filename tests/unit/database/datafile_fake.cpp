// Writing the data files against the fake platform: every writer of a data
// file under every fault leaves the old file byte for byte, says so and
// leaves no work file; an append starts after the text a reader sees, on a
// line of its own; what a rewrite cut short left (a work file, a complete
// file, a complete file without its data file) is settled by the next reader
// and writer; a file another run holds is neither taken nor removed, and its
// writers write nothing; the attributes of a replaced file stay; a path that
// would not read back is not written.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/fake/fake.h"
#include "zux/database/datafile.h"
#include "zux/database/scanner.h"
#include "zux/database/treefile.h"
#include "zux/stack/stack.h"
#include "zux/zorq/zuxstack.h"
#include "lines_fake.h"

namespace {

int off = 0;

class DataFileFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        ASSERT_TRUE(fake::make_dirs("C:\\D"));
        ASSERT_TRUE(fake::make_dirs("C:\\W\\SUB"));
        ASSERT_EQ(0, sys::chdir("C:\\W"));
    }
    void TearDown() override { fake::reset(); }

    // The names in C:\D other than `keep`.
    static std::string others(const char* keep)
    {
        std::string all = fake::tree("C:\\D");
        std::string k = std::string("C:\\D\\") + keep + "\n";
        size_t at = all.find(k);
        if (at != std::string::npos)
            all.erase(at, k.size());
        return all;
    }
};

struct Writer {
    const char* what;
    const char* file;        // in C:\D
    std::function<void()> write;
};

char scan_root[DD_MAXDIR];
char scan_file[DD_MAXDIR];

void scan(const char* file, TreeLines rel, TreeWrite append)
{
    sys::strcpy(scan_root, rel ? "C:\\D" : "C:\\W");
    sys::strcpy(scan_file, file);
    scanDisk(scan_root, scan_file, rel, append, &off);
}

void stack_with(const char* dir)
{
    ZuxStack ws = ZuxStackNew(10);
    stack_add(ws, dir);
    stack_write(ws, "C:\\D\\STACK.ZUX");
    freeZuxStack(ws, withTexts);
}

const Writer writers[] = {
    {"a rescan", "TREE.ZUX", [] { scan("C:\\D\\TREE.ZUX", fullPaths, writeTree); }},
    {"an appending scan", "TREE.ZUX", [] { scan("C:\\D\\TREE.ZUX", fullPaths, appendTree); }},
    {"a relative scan", "RTDATA.ZUX", [] { scan("C:\\D\\RTDATA.ZUX", relativePaths, writeTree); }},
    {"addCurPathToFile", "TREE.ZUX", [] { addCurPathToFile("C:\\D\\TREE.ZUX", &off, withParents); }},
    {"cleanTreeFile", "TREE.ZUX", [] { cleanTreeFile("C:\\D\\TREE.ZUX", "/OLD"); }},
    {"writeList", "TREE.ZUX",
     [] {
         nameset n = namesetNew();
         addToNamesetArray(textNew("/NEW"), n);
         writeList("C:\\D\\TREE.ZUX", n);
         freeNameset(n, withTexts);
     }},
    {"stack_write", "STACK.ZUX", [] { stack_with("/NEW"); }},
};

// The disk is full, or fills after the first byte of the new file; a write
// or the close fails; the old file cannot be deleted.
const struct {
    const char* what;
    std::function<void()> arm;
} faults[] = {
    {"a full disk", [] { fake::disk_room(0); }},
    {"a disk full after one byte", [] { fake::disk_room(1); }},
    {"a failed write", [] { fake::fail_after(fake::Fault::write, 0); }},
    {"a failed close", [] { fake::fail_after(fake::Fault::close, 0); }},
    {"an old file that cannot be deleted", [] { fake::fail_after(fake::Fault::replace_delete, 0); }},
};

TEST_F(DataFileFake, EveryWriterUnderEveryFaultKeepsTheOldFile)
{
    const std::string old = lines({"/OLD", "/OLD/A"}) + "no line end";
    for (const Writer& w : writers) {
        for (const auto& f : faults) {
            SetUp();
            std::string path = std::string("C:\\D\\") + w.file;
            ASSERT_TRUE(fake::put_file(path.c_str(), old));
            std::string before = others(w.file);
            f.arm();
            fake::clear_output();
            w.write();
            SCOPED_TRACE(std::string(w.what) + " under " + f.what);
            EXPECT_EQ(old, fake::file(path.c_str()));
            EXPECT_EQ(before, others(w.file)) << "no work file is left";
            EXPECT_EQ(0u, fake::err().find("Zux: cannot ")) << fake::err();
            EXPECT_NE(std::string::npos, fake::err().find(w.file)) << fake::err();
            EXPECT_EQ(std::string::npos, fake::out().find("added")) << fake::out();
        }
    }
}

TEST_F(DataFileFake, EveryWriterReplacesTheOldFile)
{
    for (const Writer& w : writers) {
        SetUp();
        std::string path = std::string("C:\\D\\") + w.file;
        ASSERT_TRUE(fake::put_file(path.c_str(), lines({"/OLD", "/KEEP"})));
        fake::clear_output();
        w.write();
        SCOPED_TRACE(w.what);
        EXPECT_NE(lines({"/OLD", "/KEEP"}), fake::file(path.c_str()));
        EXPECT_EQ("", others(w.file));
        EXPECT_EQ("", fake::err());
    }
}

// A read-only file or a directory of that name is not replaced; a drive
// that cannot be written takes no work file.
TEST_F(DataFileFake, WhatCannotBeReplacedIsNotOpened)
{
    ASSERT_TRUE(fake::put_file("C:\\D\\RO.ZUX", "x"));
    fake::set_attrib("C:\\D\\RO.ZUX", sys::attr_readonly);
    ASSERT_TRUE(fake::make_dirs("C:\\D\\DIR.ZUX"));
    fake::add_drive('R');
    fake::readonly_drive('R');
    DataFile d;
    for (const char* name : {"C:\\D\\RO.ZUX", "C:\\D\\DIR.ZUX", "R:\\T.ZUX"}) {
        EXPECT_FALSE(data_rewrite(&d, name)) << name;
        EXPECT_FALSE(data_append(&d, name)) << name;
    }
    EXPECT_EQ("x", fake::file("C:\\D\\RO.ZUX"));
    EXPECT_EQ("C:\\D\\RO.ZUX\nC:\\D\\DIR.ZUX\\\n", fake::tree("C:\\D"));
    EXPECT_EQ("", fake::err());
}

// What a DOS reader sees ends at the first Ctrl-Z; a last line without its
// line end gets one before the new line.
TEST_F(DataFileFake, AppendStartsAfterTheTextAReaderSees)
{
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"", "/W\r\n"},
        {"/A\r\n", "/A\r\n/W\r\n"},
        {"/A\r\n\x1a", "/A\r\n/W\r\n"},
        {"/A\r\n\x1a\x1a\x1a\x1a", "/A\r\n/W\r\n"},
        {"/A", "/A\r\n/W\r\n"},
        {"/A\x1a", "/A\r\n/W\r\n"},
        {"/A\nLF only\n", "/A\nLF only\n/W\r\n"},
        {"/A\r\n\x1a/HIDDEN\r\n", "/A\r\n/W\r\n"},
        {"\x1a", "/W\r\n"},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(fake::put_file("C:\\D\\T.ZUX", c.before));
        addCurPathToFile("C:\\D\\T.ZUX", &off, pathOnly);
        EXPECT_EQ(c.after, fake::file("C:\\D\\T.ZUX")) << testing::PrintToString(c.before);
        EXPECT_EQ(lines({"Zux: /W added to file C:\\D\\T.ZUX"}), fake::out());
    }
    SetUp();
    addCurPathToFile("C:\\D\\NEW.ZUX", &off, pathOnly);
    EXPECT_EQ("/W\r\n", fake::file("C:\\D\\NEW.ZUX"));
    EXPECT_EQ("C:\\D\\NEW.ZUX\n", fake::tree("C:\\D"));
}

// What a rewrite of the data file from OLD to NEW can have left when it was
// cut short, and which content the data file then has.
const struct {
    const char* what;
    const char* work;       // null: no such file
    const char* complete;
    bool data_file;
    bool newest;            // NEW, from the complete file; else OLD
} cuts[] = {
    {"while writing its work file", "/NE", nullptr, true, false},
    {"with its work file written whole", "/NEW\r\n", nullptr, true, false},
    {"after the work file became complete", nullptr, "/NEW\r\n", true, true},
    {"after the old file was deleted", nullptr, "/NEW\r\n", false, true},
};

void plant(const std::string& name, const char* work, const char* complete, bool data_file)
{
    std::string stem = name.substr(0, name.size() - 1);
    EXPECT_TRUE(!data_file || fake::put_file(name.c_str(), lines({"/OLD"})));
    EXPECT_TRUE(!work || fake::put_file((stem + "$").c_str(), work));
    EXPECT_TRUE(!complete || fake::put_file((stem + "!").c_str(), complete));
}

// The next reader and the next writer of every data file find it as the cut
// left it, whole, and leave neither work nor complete file; names that are
// not zux's stay.
TEST_F(DataFileFake, WhatACutRewriteLeftIsSettledFirst)
{
    for (const auto& cut : cuts) {
        for (bool reads : {true, false}) {
            SetUp();
            plant("C:\\D\\T.ZUX", cut.work, cut.complete, cut.data_file);
            ASSERT_TRUE(fake::put_file("C:\\D\\T.ZU0", "not zux's"));
            SCOPED_TRACE(std::string(cut.what) + (reads ? ", read" : ", appended to"));
            std::string content = cut.newest ? lines({"/NEW"}) : lines({"/OLD"});
            if (reads) {
                nameset n = namesetNew();
                read_treefile("C:\\D\\T.ZUX", n);
                ASSERT_EQ(1, getSizeOfNamesetArray(n));
                EXPECT_STREQ(cut.newest ? "/NEW" : "/OLD", elementAtNamesetArray(0, n));
                freeNameset(n, withTexts);
            } else {
                addCurPathToFile("C:\\D\\T.ZUX", &off, pathOnly);
                content += lines({"/W"});
            }
            EXPECT_EQ(content, fake::file("C:\\D\\T.ZUX"));
            std::string names = fake::tree("C:\\D");
            EXPECT_TRUE(names == "C:\\D\\T.ZU0\nC:\\D\\T.ZUX\n" || names == "C:\\D\\T.ZUX\nC:\\D\\T.ZU0\n")
                << names;
            EXPECT_EQ("", fake::err());
        }
    }
}

// The run stopped between the delete and the rename: the message names the
// complete file, which holds the new content, and the next reader takes it.
TEST_F(DataFileFake, ALostDataFileIsTakenFromItsCompleteFile)
{
    ASSERT_TRUE(fake::put_file("C:\\D\\TREE.ZUX", lines({"/OLD", "/KEEP"})));
    // The work file's rename to the complete name works, the next fails.
    fake::fail_after(fake::Fault::replace_rename, 1);
    cleanTreeFile("C:\\D\\TREE.ZUX", "/OLD");
    EXPECT_EQ("Zux: cannot rename C:\\D\\TREE.ZU! to C:\\D\\TREE.ZUX: Permission denied; "
              "the next run takes C:\\D\\TREE.ZU!.\r\n",
              fake::err());
    EXPECT_EQ("C:\\D\\TREE.ZU!\n", fake::tree("C:\\D"));

    nameset n = namesetNew();
    read_treefile("C:\\D\\TREE.ZUX", n);
    ASSERT_EQ(1, getSizeOfNamesetArray(n));
    EXPECT_STREQ("/KEEP", elementAtNamesetArray(0, n));
    freeNameset(n, withTexts);
    EXPECT_EQ("C:\\D\\TREE.ZUX\n", fake::tree("C:\\D"));
    EXPECT_EQ(lines({"/KEEP"}), fake::file("C:\\D\\TREE.ZUX"));
}

// Only a data file of zux is settled; on a drive that cannot be written the
// complete file is read in the place of the data file.
TEST_F(DataFileFake, OnlyDataFilesAreSettled)
{
    ASSERT_TRUE(fake::put_file("C:\\D\\LIST.TX$", "mine"));
    ASSERT_TRUE(fake::put_file("C:\\D\\LIST.TX!", "mine too"));
    EXPECT_EQ(nullptr, data_open("C:\\D\\LIST.TXT"));
    EXPECT_EQ("C:\\D\\LIST.TX$\nC:\\D\\LIST.TX!\n", fake::tree("C:\\D"));

    fake::add_drive('R');
    ASSERT_TRUE(fake::put_file("R:\\STACK.ZUX", "0 0\r\n/OLD\r\n"));
    ASSERT_TRUE(fake::put_file("R:\\STACK.ZU!", "0 0\r\n/A\r\n"));
    fake::readonly_drive('R');
    ZuxStack ws = ZuxStackNew(10);
    stack_read(ws, "R:\\STACK.ZUX");
    ASSERT_EQ(1, ws->size);
    EXPECT_STREQ("/A", ws->dir[0]);
    freeZuxStack(ws, withTexts);
    EXPECT_EQ("R:\\STACK.ZUX\nR:\\STACK.ZU!\n", fake::tree("R:\\"));
}

// Another run holds its work file (writing it) or its complete file (about
// to put it in place): a reader reads what is whole, the complete file when
// there is one, and leaves both; every writer says that the file is being
// written, and nothing else, writes nothing and falls back on nothing.
TEST_F(DataFileFake, FilesAnotherRunHoldsAreLeftToIt)
{
    for (const char* held : {"$", "!"}) {
        for (const Writer& w : writers) {
            SetUp();
            std::string path = std::string("C:\\D\\") + w.file;
            std::string mine = path.substr(0, path.size() - 1) + held;
            ASSERT_TRUE(fake::put_file(path.c_str(), lines({"/OLD"})));
            ASSERT_TRUE(fake::put_file(mine.c_str(), lines({"/THEIRS"})));
            fake::hold(mine.c_str());
            fake::set_env("TEMP", "C:\\W");
            SCOPED_TRACE(std::string(w.what) + " beside a held " + held);
            std::string before = fake::tree("C:\\");
            fake::clear_output();
            w.write();
            const std::string said = std::string(w.file) + " is being written by another run; it is left as it is.\r\n";
            const std::string err = fake::err();
            EXPECT_EQ(0u, err.find("Zux: ")) << err;
            EXPECT_EQ(err.size() - said.size(), err.find(said)) << err;
            EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
            EXPECT_EQ(before, fake::tree("C:\\"));
            EXPECT_EQ(lines({"/OLD"}), fake::file(path.c_str()));
            EXPECT_EQ(lines({"/THEIRS"}), fake::file(mine.c_str()));

            sys::File* f = data_open(path.c_str());
            ASSERT_NE(nullptr, f);
            char line[DD_MAXDIR];
            getline(line, DD_MAXDIR, f);
            sys::fclose(f);
            EXPECT_STREQ(*held == '!' ? "/THEIRS" : "/OLD", line);
            EXPECT_EQ(before, fake::tree("C:\\"));
        }
    }
}

// A rewrite changes the content only: the hidden and system attributes of
// the file it replaces stay, and the file is marked as changed.
TEST_F(DataFileFake, EveryWriterKeepsTheAttributes)
{
    for (const Writer& w : writers) {
        SetUp();
        std::string path = std::string("C:\\D\\") + w.file;
        ASSERT_TRUE(fake::put_file(path.c_str(), lines({"/OLD", "/KEEP"})));
        fake::set_attrib(path.c_str(), sys::attr_hidden | sys::attr_system);
        w.write();
        SCOPED_TRACE(w.what);
        sys::Stat st;
        ASSERT_EQ(0, sys::stat(path.c_str(), &st));
        EXPECT_EQ(sys::attr_hidden | sys::attr_system | sys::attr_archive, st.attrib);
        EXPECT_NE(lines({"/OLD", "/KEEP"}), fake::file(path.c_str()));
    }
}

// A current directory of 127 characters would be read back as a line too
// long: it is refused, with its parents too, and the file stays.
TEST_F(DataFileFake, APathThatWouldNotReadBackIsNotAdded)
{
    int home = 1;
    std::string deep = "C:\\W\\" + std::string(DD_MAXDIR - 1 - 5, 'L');   // c:/W/LLL..., 127
    ASSERT_TRUE(fake::make_dirs(deep.c_str()));
    ASSERT_EQ(0, sys::chdir(deep.c_str()));
    ASSERT_TRUE(fake::put_file("C:\\D\\T.ZUX", lines({"/OLD"})));
    for (Parents parents : {pathOnly, withParents}) {
        fake::clear_output();
        addCurPathToFile("C:\\D\\T.ZUX", &home, parents);
        std::string path = "c:/W/" + deep.substr(5);
        EXPECT_EQ("Zux: cannot store " + path + " in C:\\D\\T.ZUX: nothing written.\r\n", fake::err());
        EXPECT_EQ(lines({"/OLD"}), fake::file("C:\\D\\T.ZUX"));
        EXPECT_EQ("", fake::out());
    }
}

// A read error before the end of the old file: appending or cleaning would
// lose the rest, so nothing is written.
TEST_F(DataFileFake, AReadErrorLeavesTheFileAsItWas)
{
    const char* const readers[] = {"an appending scan", "addCurPathToFile", "cleanTreeFile"};
    for (const Writer& w : writers) {
        if (std::find(std::begin(readers), std::end(readers), std::string(w.what)) == std::end(readers))
            continue;
        SetUp();
        ASSERT_TRUE(fake::put_file("C:\\D\\TREE.ZUX", lines({"/OLD", "/KEEP"})));
        fake::fail_after(fake::Fault::read, 0);
        fake::clear_output();
        w.write();
        SCOPED_TRACE(w.what);
        EXPECT_EQ(lines({"/OLD", "/KEEP"}), fake::file("C:\\D\\TREE.ZUX"));
        EXPECT_EQ("", others("TREE.ZUX"));
        EXPECT_EQ(0u, fake::err().find("Zux: cannot read ")) << fake::err();
        EXPECT_NE(std::string::npos, fake::err().find("TREE.ZUX: Read fault; the file is left as it was.\r\n"))
            << fake::err();
    }
}

}  // namespace

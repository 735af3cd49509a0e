// The join worker on real part files: what it joins, what it refuses, and what it leaves on
// disk whatever ends the join.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fileio/copy_run.h"
#include "joiner/joiner.h"
#include "joiner/joiner_fixture.h"
#include "support/io_log.h"
#include "support/media.h"
#include "support/read_fault.h"
#include "support/test_support.h"

using namespace testsupport;
using namespace jointest;

namespace {

// A box that gives no caption of its own shows the system's default one.
constexpr char kDefaultCaption[] = "Error";

BOOL WINAPI FailFlush(HANDLE)
{
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// Presses Cancel, as the user does, once the first chunk of part 5 has been read; the hook runs
// on the worker's thread, where the press is a send that the window's thread serves.
std::string gPartFive;
HWND gJoiner = nullptr;
bool gPressed = false;

BOOL ReadThenPressCancelInPartFive(const ReadCall& call, const NextOf<ReadCall>& next)
{
    const BOOL ok = next(call);
    FileIdentity read = {};
    const FileOwner five(CreateFileA(gPartFive.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    FileIdentity named = {};
    if (!gPressed && IdentityOf(call.file, &read) && five && IdentityOf(five.get(), &named) &&
        read == named) {
        gPressed = true;
        SendMessageA(gJoiner, WM_COMMAND, MAKEWPARAM(IDC_TOOL_CANCEL, BN_CLICKED), 0);
    }
    return ok;
}

class JoinWorker : public JoinerTest {
protected:
    std::string Base(const char* name = "m.avi") const { return dir_.File(name); }
};

TEST_F(JoinWorker, JoinsThreePartsInOrderShowingEachPartInTheTitle)
{
    const auto joined = MakeParts(Base(), Form::ThreeDigit, {70000, 65536, 12345});
    WindowTextLog titles(joiner_);

    const auto seen = Join(Base() + ".001");

    EXPECT_TRUE(seen.empty()) << seen[0].text;
    EXPECT_EQ(ReadBytes(Base()), joined);
    const std::vector<std::string> expected = {"Joining File...", "Joining File...Part 1",
                                               "Joining File...Part 2", "Joining File...Part 3",
                                               "File Joiner"};
    EXPECT_EQ(titles.texts(), expected);
    EXPECT_EQ(FolderNames(dir_.path()),
              (std::vector<std::string>{"m.avi", "m.avi.001", "m.avi.002", "m.avi.003"}))
        << "parts are kept unless asked";
}

// A file joined from downloaded parts keeps the mark of the zone they came from (the stream
// Windows puts on a download; under Wine a plain file of that name beside it), so that the
// system still warns of it: the whole mark, however long (long signed download addresses make it
// several kilobytes). Parts without the mark give an output without one.
TEST_F(JoinWorker, JoinedFileKeepsTheDownloadMarkOfPartOne)
{
    const std::string zone = "[ZoneTransfer]\r\nZoneId=3\r\n";
    std::vector<uint8_t> small(zone.begin(), zone.end());
    std::vector<uint8_t> signedUrl = small;
    const std::string url = "HostUrl=https://downloads.example/file?signature=";
    signedUrl.insert(signedUrl.end(), url.begin(), url.end());
    signedUrl.resize(5000, 'q');
    std::vector<uint8_t> huge = PatternBytes(70000);
    struct Row {
        const char* what;
        const std::vector<uint8_t>* mark;  // none: unmarked
        bool deleteParts;
    };
    const Row rows[] = {
        {"short mark", &small, false},
        {"short mark, Delete Parts", &small, true},
        {"mark of 5,000 bytes", &signedUrl, false},
        {"mark of 70,000 bytes", &huge, true},
        {"unmarked", nullptr, false},
        {"unmarked, Delete Parts", nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto joined = MakeParts(Base(), Form::ThreeDigit, {3000, 4000});
        const std::string mark = PartName(Base(), Form::ThreeDigit, 1) + ":Zone.Identifier";
        if (row.mark) {
            ASSERT_TRUE(WriteBytes(mark, *row.mark));
        }
        const std::string output = dir_.File("out.avi");

        const auto seen = Join(Base() + ".001", output, row.deleteParts);

        EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
        EXPECT_EQ(ReadBytes(output), joined);
        EXPECT_EQ(FileExists(output + ":Zone.Identifier"), row.mark != nullptr);
        if (row.mark) {
            EXPECT_TRUE(ReadBytes(output + ":Zone.Identifier") == *row.mark);
        }
        DeleteFileA((output + ":Zone.Identifier").c_str());
        DeleteFileA(mark.c_str());
        ASSERT_TRUE(DeleteFileA(output.c_str()));
    }
}

// A mark that is there but cannot be read whole still says where the file came from: the
// output gets the internet zone's mark, not a piece of part 1's and not none.
TEST_F(JoinWorker, DownloadMarkThatCannotBeReadWholeGivesTheInternetZone)
{
    const auto joined = MakeParts(Base(), Form::ThreeDigit, {3000, 4000});
    const std::string mark = PartName(Base(), Form::ThreeDigit, 1) + ":Zone.Identifier";
    ASSERT_TRUE(WriteBytes(mark, PatternBytes(9000)));
    const std::string output = dir_.File("out.avi");
    for (int64_t failsAt : {0, 4096, 6000}) {
        SCOPED_TRACE(failsAt);
        std::vector<SeenBox> seen;
        {
            const ReadFault fault(mark, failsAt, ReadFaultKind::Fail);
            seen = Join(Base() + ".001", output, false);
            EXPECT_TRUE(fault.hit());
        }
        EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
        EXPECT_EQ(ReadBytes(output), joined);
        const std::string zone = "[ZoneTransfer]\r\nZoneId=3\r\n";
        EXPECT_TRUE(ReadBytes(output + ":Zone.Identifier") == std::vector<uint8_t>(zone.begin(), zone.end()));
        DeleteFileA((output + ":Zone.Identifier").c_str());
        ASSERT_TRUE(DeleteFileA(output.c_str()));
    }
    DeleteFileA(mark.c_str());
}

// Names typed relative are taken in the folder the program started in, once, when the join
// starts: a current folder moved by another window's dialog mid-join neither ends the join early
// with a short output nor puts the output elsewhere.
std::wstring gElsewhere;
HANDLE MoveCurrentFolderAtPartTwo(const OpenCall& call, const NextOf<OpenCall>& next)
{
    const std::string name = call.name;
    if (!gElsewhere.empty() && name.size() > 4 && name.substr(name.size() - 4) == ".002") {
        SetCurrentDirectoryW(gElsewhere.c_str());
        gElsewhere.clear();
    }
    return next(call);
}

TEST_F(JoinWorker, RelativeNamesMeanTheStartFolderForTheWholeJoin)
{
    const auto joined = MakeParts(Base(), Form::ThreeDigit, {3000, 4000, 5000});
    TempDir elsewhere;
    std::vector<SeenBox> seen;
    {
        const StartedIn started(dir_.path());
        gElsewhere = Wide(elsewhere.path());
        const ActiveFake<OpenCall> moving(MoveCurrentFolderAtPartTwo);
        seen = Join("m.avi.001", "out.avi", false);
    }
    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    EXPECT_EQ(ReadBytes(dir_.File("out.avi")), joined);
    EXPECT_TRUE(FolderNames(elsewhere.path()).empty());
}

// A first part given by its 8.3 alias is joined as the series of its long name: part 2's alias
// need not match part 1's, and another series may own it. An alias that cannot be written out
// is no first part. Wine makes no aliases: the file named HOLIDA~2.001 stands for the alias of
// "Holiday pictures.001", and the system's long forms come from a fake.
std::wstring gAliasFolder;
DWORD WINAPI LongFormsOfTheSeries(const wchar_t* shortName, wchar_t* longName, DWORD room)
{
    const std::wstring asked = shortName;
    if (asked == gAliasFolder + L"\\HOLIDA~2.001") {
        const std::wstring found = gAliasFolder + L"\\Holiday pictures.001";
        if (room <= found.size()) {
            return static_cast<DWORD>(found.size() + 1);
        }
        wcscpy(longName, found.c_str());
        return static_cast<DWORD>(found.size());
    }
    if (asked == gAliasFolder + L"\\PARTS~9.001") {
        SetLastError(ERROR_ACCESS_DENIED);  // a folder above that may not be listed
        return 0;
    }
    return GetLongPathNameW(shortName, longName, room);
}

TEST_F(JoinWorker, FirstPartGivenByItsShortNameJoinsTheSeriesOfItsLongName)
{
    const auto holiday = MakeParts(dir_.File("Holiday pictures"), Form::ThreeDigit, {3000, 4000, 5000});
    // The alias's name, holding part 1's bytes, and part 2 of another series whose base it is.
    ASSERT_TRUE(WriteBytes(dir_.File("HOLIDA~2.001"), PartBytes(3000, 1)));
    ASSERT_TRUE(WriteBytes(dir_.File("HOLIDA~2.002"), PatternBytes(999, 3)));
    ASSERT_TRUE(WriteBytes(dir_.File("PARTS~9.001"), PatternBytes(10, 4)));
    gAliasFolder = L"\\\\?\\" + Wide(dir_.path());
    const ScopedHook<GetLongPathNameWCall> aliases(gGetLongPathName, LongFormsOfTheSeries);

    auto seen = Join(dir_.File("HOLIDA~2.001"), dir_.File("out.jpg"), false);

    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    EXPECT_EQ(ReadBytes(dir_.File("out.jpg")), holiday);

    seen = Join(dir_.File("PARTS~9.001"), dir_.File("other.jpg"), false);

    EXPECT_TRUE(IsOneErrorBox(seen, "Input Filename must have .1, .001 or .0001 Extension"));
    EXPECT_FALSE(FileExists(dir_.File("other.jpg")));
}

// Parts named after a legacy device ("con.mp4.001": the console on Windows 10, a file on 11, on
// Linux or a camera's card) are joined as any others; an output named after one is refused at
// once, on every version, and nothing is made.
TEST_F(JoinWorker, DeviceNamedPartsJoinAndDeviceNamedOutputsAreRefused)
{
    const std::string system = "\\\\?\\" + dir_.path();
    const auto joined = MakeParts(system + "\\con.mp4", Form::ThreeDigit, {3000, 4000});
    MakeParts(system + "\\aux.txt", Form::Numbered, {100, 200});

    auto seen = Join(dir_.File("con.mp4.001"), dir_.File("film.mp4"), true);

    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    EXPECT_EQ(ReadBytes(dir_.File("film.mp4")), joined);
    EXPECT_FALSE(FileExists(system + "\\con.mp4.001")) << "the parts went as asked";

    struct Row {
        std::string first;
        std::string output;  // typed; empty: the base name
        std::string named;
    };
    const Row rows[] = {
        {dir_.File("aux.txt.1"), "", dir_.File("aux.txt")},
        {dir_.File("aux.txt.1"), dir_.File("nul"), dir_.File("nul")},
        {dir_.File("aux.txt.1"), dir_.File("COM3.mp4"), dir_.File("COM3.mp4")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.named);
        seen = Join(row.first, row.output, true);
        EXPECT_TRUE(IsOneErrorBox(seen, row.named, "Name Reserved By Windows"));
        EXPECT_FALSE(seen.empty() || seen[0].retryCancel);
        EXPECT_TRUE(PartsKept(system + "\\aux.txt", Form::Numbered, {100, 200}));
    }
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"aux.txt.1", "aux.txt.2", "film.mp4"}));
}

TEST_F(JoinWorker, DeletePartsRemovesTheJoinedPartsAndNothingElse)
{
    const auto joined = MakeParts(Base(), Form::ThreeDigit, {1000, 2000, 3000});
    // Names of other series beside them, which no join of m.avi.001 may touch.
    for (const char* other : {"m.avi.0001", "m.avi.1", "m.avi.000", "n.avi.001"}) {
        ASSERT_TRUE(WriteBytes(dir_.File(other), {1, 2, 3}));
    }

    const auto seen = Join(Base() + ".001", "", true);

    EXPECT_TRUE(seen.empty()) << seen[0].text;
    EXPECT_EQ(ReadBytes(Base()), joined);
    EXPECT_EQ(FolderNames(dir_.path()),
              (std::vector<std::string>{"m.avi", "m.avi.000", "m.avi.0001", "m.avi.1", "n.avi.001"}));
}

TEST_F(JoinWorker, PartThatCannotBeDeletedIsPassedOverWithoutABox)
{
    const std::vector<size_t> sizes = {1000, 2000, 3000};
    const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
    const std::string second = PartName(Base(), Form::ThreeDigit, 2);
    ASSERT_TRUE(SetFileAttributesA(second.c_str(), FILE_ATTRIBUTE_READONLY));

    const auto seen = Join(Base() + ".001", "", true);

    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    EXPECT_EQ(ReadBytes(Base()), joined);
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"m.avi", "m.avi.002"}));
    EXPECT_EQ(ReadBytes(second), PartBytes(2000, 2));
    SetFileAttributesA(second.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Parts of whole reads and of whole write blocks, empty parts included, and a byte either side.
TEST_F(JoinWorker, PartsOfWholeBuffersAndEmptyPartsAreCopiedWhole)
{
    const std::vector<size_t> sizes = {65536, 0,      131072, 1,      65535,  65537,
                                       0,     196608, 262144, 262145, 524287, 589824};
    const auto joined = MakeParts(Base(), Form::FourDigit, sizes);
    WindowTextLog titles(joiner_);

    const auto seen = Join(Base() + ".0001", "", true);

    EXPECT_TRUE(seen.empty()) << seen[0].text;
    EXPECT_EQ(ReadBytes(Base()), joined);
    EXPECT_EQ(titles.texts().size(), sizes.size() + 2) << "an empty part is a part too";
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"m.avi"});
}

TEST_F(JoinWorker, NumberedPartsFromOneToTwelve)
{
    const auto joined = MakeParts(Base("n"), Form::Numbered, std::vector<size_t>(12, 5000));
    WindowTextLog titles(joiner_);

    const auto seen = Join(Base("n") + ".1", "", true);

    EXPECT_TRUE(seen.empty()) << seen[0].text;
    EXPECT_EQ(ReadBytes(Base("n")), joined);
    ASSERT_GE(titles.texts().size(), 2u);
    EXPECT_EQ(titles.texts()[titles.texts().size() - 2], "Joining File...Part 12");
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"n"});
}

// Part 999 is the last that style "001" can name, so it is the last one joined: part 1000
// is never opened. The test holds a file of that name open with no sharing, so a join that
// tried it would meet a part that exists and cannot be opened, and say so. (The same at
// 9999 in style "0001" takes most of a minute here, for making and opening ten thousand
// files, and is left out.)
TEST_F(JoinWorker, StopsAfterPart999InThreeDigitStyle)
{
    const std::string base = Base("b");
    std::vector<uint8_t> joined;
    for (int number = 1; number <= 1000; ++number) {
        const uint8_t byte = static_cast<uint8_t>(number * 31 + number / 256);
        ASSERT_TRUE(WriteBytes(PartName(base, Form::ThreeDigit, number), {byte}));
        if (number <= 999) {
            joined.push_back(byte);
        }
    }
    const std::string beyond = base + ".1000";
    HANDLE held = CreateFileA(beyond.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    Fill(base + ".001", "", true);
    const auto seen = RunJoin({}, nullptr, 60000);
    CloseHandle(held);

    EXPECT_TRUE(seen.empty()) << seen[0].caption << ": " << seen[0].text;
    EXPECT_EQ(ReadBytes(base), joined);
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"b", "b.1000"}))
        << "the 999 joined parts deleted, and only those";
}

TEST_F(JoinWorker, CancelDuringPart999KeepsEveryPart)
{
    // The series ends at its highest number without looking for another part: a Cancel
    // pressed while that last part is copied must still keep every part.
    const std::string base = Base("b");
    std::vector<uint8_t> joined;
    for (int number = 1; number <= 999; ++number) {
        const auto byte = static_cast<uint8_t>(number);
        ASSERT_TRUE(WriteBytes(PartName(base, Form::ThreeDigit, number), {byte}));
        joined.push_back(byte);
    }
    WindowTextLog titles(joiner_);
    titles.onText = [&](const std::string& title) {
        if (title == "Joining File...Part 999") {
            ClickButton(joiner_, IDC_TOOL_CANCEL);
        }
    };

    Fill(base + ".001", "", true);
    const auto seen = RunJoin({}, nullptr, 60000);

    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    joined.pop_back();
    EXPECT_EQ(ReadBytes(base), joined) << "Cancel before part 999's first chunk";
    EXPECT_EQ(FolderNames(dir_.path()).size(), 1000u) << "the output and all 999 parts";
}

TEST_F(JoinWorker, OutputNameOfItsOwnIsUsedUnchanged)
{
    const auto joined = MakeParts(Base(), Form::Numbered, {100, 200});
    const std::string output = dir_.File("rebuilt.001");

    const auto seen = Join(Base() + ".1", output);

    EXPECT_TRUE(seen.empty()) << seen[0].text;
    EXPECT_EQ(ReadBytes(output), joined);
    EXPECT_FALSE(FileExists(Base()));
}

TEST_F(JoinWorker, ExistingOutputOffersRetryAndCancel)
{
    const auto joined = MakeParts(Base(), Form::ThreeDigit, {3000, 4000});
    const std::vector<uint8_t> earlier = {9, 8, 7};
    ASSERT_TRUE(WriteBytes(Base(), earlier));

    // Cancel: the file that was there stays as it was, and nothing else is made.
    auto seen = Join(Base() + ".001", "", true, {IDCANCEL});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, Base());
    EXPECT_EQ(seen[0].caption, "Unable To Create File");
    EXPECT_TRUE(seen[0].retryCancel);
    EXPECT_TRUE(seen[0].errorIcon);
    EXPECT_EQ(ReadBytes(Base()), earlier);
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"m.avi", "m.avi.001", "m.avi.002"}));

    // Retry while the file is still there asks again; Retry after it has gone joins.
    seen = RunJoin({IDRETRY, IDRETRY}, [&](size_t box) {
        if (box == 1) {
            DeleteFileA(Base().c_str());
        }
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].caption, "Unable To Create File");
    EXPECT_EQ(ReadBytes(Base()), joined);
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"m.avi"});
}

// Cancel takes effect within one chunk: pressed while part 5 is read, the join stops before
// that part's next chunk. The output holds parts 1 to 4 and no more of part 5 than was read
// before the press; every part is kept.
TEST_F(JoinWorker, CancelDuringPartFiveStopsWithinAChunkAndKeepsEveryPart)
{
    const std::vector<size_t> sizes = {1000, 2000, 3000, 4000, 3 * kChunkSize + 17, 6000, 7000, 8000, 9000};
    MakeParts(Base(), Form::ThreeDigit, sizes);
    std::vector<uint8_t> firstFive;
    for (int number = 1; number <= 5; ++number) {
        Append(firstFive, ReadBytes(PartName(Base(), Form::ThreeDigit, number)));
    }
    const size_t firstFour = 1000 + 2000 + 3000 + 4000;
    // Cancel is pressed as the first chunk of part 5 has been read.
    gPartFive = PartName(Base(), Form::ThreeDigit, 5);
    gJoiner = joiner_;
    gPressed = false;
    const ActiveFake<ReadCall> press(ReadThenPressCancelInPartFive);

    const auto seen = Join(Base() + ".001", "", true);

    EXPECT_TRUE(seen.empty()) << seen[0].text;
    EXPECT_TRUE(gPressed);
    const std::vector<uint8_t> output = ReadBytes(Base());
    EXPECT_GE(output.size(), firstFour);
    EXPECT_LE(output.size(), firstFour + kChunkSize) << "no chunk of part 5 after the press";
    EXPECT_TRUE(std::equal(output.begin(), output.end(), firstFive.begin())) << "a prefix of the parts";
    EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes));
    EXPECT_TRUE(IsIdle(joiner_, kJoinerStates));
}

// The join moves runs where the medium of the parts or the output's wants them, and writes
// chunks behind the reads where neither does, with one writer for all its parts. (How each
// medium is copied is the copy run's test.)
TEST_F(JoinWorker, MovesRunsWhereThePartsOrTheOutputsMediumWantsThem)
{
    constexpr DWORD kMiB = 1048576;
    const std::vector<size_t> sizes = {16 * kMiB + 2 * kMiB + 5, 5 * kMiB};
    const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
    for (const CopyEnds& row : kCopyEnds) {
        SCOPED_TRACE(row.source.name);
        FakeMedia media(kSolidStateDisk);
        media.Place(PartName(Base(), Form::ThreeDigit, 1), row.source.facts);
        media.Place(dir_.File("out.bin"), row.target);
        const ThreadStarts writers(ThreadRole::Writer);
        const IoLog log;

        const auto seen = Join(Base() + ".001", dir_.File("out.bin"));

        EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
        EXPECT_EQ(ReadBytes(dir_.File("out.bin")), joined);
        EXPECT_EQ(writers.count(), 1) << "one writer for every part";
        ExpectCopiedAsTheMediumWants(
            log, row.source, {4 * kMiB, 4 * kMiB, 4 * kMiB, 4 * kMiB, 2 * kMiB + 5, 4 * kMiB, kMiB}, 24);
        EXPECT_TRUE(DeleteFileW(Wide(dir_.File("out.bin")).c_str()));
    }
}

TEST_F(JoinWorker, RefusedInputsCreateNothing)
{
    MakeParts(Base(), Form::ThreeDigit, {10, 20});
    const struct {
        std::string input;
        const char* text;
    } rows[] = {
        {"", "Check Input Filename"},
        {Base() + ".002", "Input Filename must have .1, .001 or .0001 Extension"},
        {Base() + ".01", "Input Filename must have .1, .001 or .0001 Extension"},
        {Base(), "Input Filename must have .1, .001 or .0001 Extension"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        const auto seen = Join(row.input, "", true);
        EXPECT_TRUE(IsOneErrorBox(seen, row.text, kDefaultCaption));
        EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"m.avi.001", "m.avi.002"}));
        EXPECT_TRUE(IsIdle(joiner_, kJoinerStates));
    }
}

TEST_F(JoinWorker, MissingFirstPartIsAnErrorAndCreatesNothing)
{
    // Later parts without a first one: a typing slip, or a part still to come.
    MakeParts(Base(), Form::ThreeDigit, {10, 20}, 2);

    const auto seen = Join(Base() + ".001", dir_.File("out.bin"), true);

    EXPECT_TRUE(IsOneErrorBox(seen, Base() + ".001", "Unable to open file"));
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"m.avi.002", "m.avi.003"}));
}

// A part that is there but cannot be opened ends nothing: the join says which part, and the
// parts stay even with "Delete Parts" checked. Taken for the end of the series, part 3 (the
// last one here, so no later part gives the gap away) would be missing from a join that
// looks complete, and parts 1 and 2 would be deleted.
TEST_F(JoinWorker, PartThatExistsButCannotBeOpenedIsAnError)
{
    const std::vector<size_t> sizes = {1000, 2000, 3000};
    enum class Block { HeldOpen, Folder, FirstPartHeldOpen };
    for (Block block : {Block::HeldOpen, Block::Folder, Block::FirstPartHeldOpen}) {
        SCOPED_TRACE(static_cast<int>(block));
        const int blocked = block == Block::FirstPartHeldOpen ? 1 : 3;
        MakeParts(Base(), Form::ThreeDigit, sizes);
        const std::string name = PartName(Base(), Form::ThreeDigit, blocked);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (block == Block::Folder) {
            ASSERT_TRUE(DeleteFileA(name.c_str()));
            ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr));
        } else {
            held = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }

        const auto seen = Join(Base() + ".001", "", true);
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }

        EXPECT_TRUE(IsOneErrorBox(seen, name, "Unable to open file"));
        EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes, block == Block::Folder ? blocked : 0));
        EXPECT_EQ(FileExists(Base()), blocked > 1) << "the output is not deleted, and not made for part 1";
        if (block == Block::Folder) {
            RemoveDirectoryA(name.c_str());
        }
        DeleteFileA(Base().c_str());
    }
}

TEST_F(JoinWorker, GapBeforeLaterPartsIsAnError)
{
    const std::vector<size_t> sizes = {1000, 2000, 3000, 4000, 5000, 6000};
    MakeParts(Base(), Form::Numbered, sizes);
    const std::string gap = PartName(Base(), Form::Numbered, 4);
    ASSERT_TRUE(DeleteFileA(gap.c_str()));

    const auto seen = Join(Base() + ".1", "", true);

    EXPECT_TRUE(IsOneErrorBox(seen, gap, "Unable to open file"));
    EXPECT_TRUE(PartsKept(Base(), Form::Numbered, sizes, 4));
}

// A part that cannot be read whole (a read fails, or as at an unreadable region the bytes
// before it come as a short read and the next read fails) is a "Read Error" naming that part.
// What was read before the failure is in the output, and no part is deleted.
TEST_F(JoinWorker, ReadThatFailsNamesThePart)
{
    struct Row {
        const char* what;
        int part;
        size_t before;  // bytes of the part read before the fault
        ReadFaultKind kind;
    };
    const Row rows[] = {
        {"part 1 at its start", 1, 0, ReadFaultKind::Short},
        {"part 1 past 64 KiB", 1, 65536, ReadFaultKind::Short},
        {"part 2 halfway, failing", 2, 100000, ReadFaultKind::Fail},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<size_t> sizes = {row.part == 1 ? row.before + 5000 : 3000, 200000, 3000};
        const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
        const std::string part = PartName(Base(), Form::ThreeDigit, row.part);
        ReadFault fault(part, static_cast<int64_t>(row.before), row.kind);
        const std::string output = dir_.File("out.bin");

        const auto seen = Join(PartName(Base(), Form::ThreeDigit, 1), output, true);

        EXPECT_TRUE(IsOneErrorBox(seen, part, "Read Error"));
        EXPECT_TRUE(fault.hit());
        // A failed read gives nothing of its chunk: here the whole of part 2.
        const size_t kept = row.part == 1 ? row.before : sizes[0];
        EXPECT_EQ(ReadBytes(output), std::vector<uint8_t>(joined.begin(), joined.begin() + kept));
        EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes));
        DeleteFileA(output.c_str());
    }
}

TEST_F(JoinWorker, FailedFlushDeletesNoPart)
{
    const std::vector<size_t> sizes = {1000, 2000};
    const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
    ScopedHook<FlushFileBuffersCall> failing(gFlushFile, FailFlush);

    const auto seen = Join(Base() + ".001", "", true);

    EXPECT_TRUE(IsOneErrorBox(seen, Base(), "Error Writing To File"));
    EXPECT_EQ(ReadBytes(Base()), joined);
    EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes));
}

TEST_F(JoinWorker, PartChangedAfterItWasJoinedIsNotDeleted)
{
    // A part still being written (a download, a copy) grows after the join has read it:
    // the output then lacks its new bytes, and deleting the part would lose them.
    const std::vector<size_t> sizes = {1000, 2000, 3000};
    MakeParts(Base(), Form::ThreeDigit, sizes);
    const std::string first = PartName(Base(), Form::ThreeDigit, 1);
    WindowTextLog titles(joiner_);
    titles.onText = [&](const std::string& title) {
        if (title == "Joining File...Part 3") {
            HANDLE part = CreateFileA(first.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(part, INVALID_HANDLE_VALUE);
            DWORD written = 0;
            WriteFile(part, "late", 4, &written, nullptr);
            CloseHandle(part);
        }
    };

    const auto seen = Join(Base() + ".001", "", true);

    EXPECT_TRUE(IsOneErrorBox(seen, Base(), "Error Writing To File"));
    EXPECT_EQ(FileSize(first), 1004);
    EXPECT_TRUE(FileExists(PartName(Base(), Form::ThreeDigit, 2)));
    EXPECT_TRUE(FileExists(PartName(Base(), Form::ThreeDigit, 3)));
}

TEST_F(JoinWorker, MemoryThatCannotBeHadCreatesNothing)
{
    MakeParts(Base(), Form::ThreeDigit, {10, 20});
    for (BlockRole role : {BlockRole::Copy, BlockRole::Name}) {
        SCOPED_TRACE(role == BlockRole::Copy ? "copy buffer" : "name block");
        const NoBlocks failing(role);

        const auto seen = Join(Base() + ".001", "", true);

        EXPECT_TRUE(IsOneErrorBox(seen, "Low Resource", kDefaultCaption));
        EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"m.avi.001", "m.avi.002"}));
        EXPECT_TRUE(IsIdle(joiner_, kJoinerStates));
    }
}

}  // namespace

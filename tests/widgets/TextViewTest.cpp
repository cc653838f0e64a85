// BTextView on the headless display: typing and the editing keys, selection
// by mouse and keys, the clipboard, undo, wrapping and line metrics, runs,
// limits, tabs and indents, text regions, drawing and archiving.

#include <Clipboard.h>
#include <File.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Region.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <TextView.h>
#include <Window.h>

#include "app/private/CursorState.h"
#include "interface/private/TestHooks.h"
#include "interface/private/TestInput.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

// Keys a test types: a character, or a key with modifiers.
struct Key {
	uint32 key;
	uint32 modifiers;
};

std::vector<Key> keys_of(const char* text)
{
	std::vector<Key> keys;
	for (const char* p = text; *p != '\0'; p++)
		keys.push_back(Key{(uint32)(uint8)*p, 0});
	return keys;
}

class TextViewTest : public PanelWindowTest {
protected:
	TextViewTest() : PanelWindowTest(BRect(100, 50, 499, 349)) {}

	void SetUp() override
	{
		PanelWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(fWindow->Lock());
		BRect frame(10, 10, 209, 109);
		fText = new BTextView(frame, "text", BRect(2, 2, 197, 97), B_FOLLOW_NONE);
		fPanel->AddChild(fText);
		fText->MakeFocus(true);
		fWindow->Unlock();
	}

	// Runs f with the window locked.
	template <class F> void Locked(F f)
	{
		ASSERT_TRUE(fWindow->Sync());
		ASSERT_TRUE(fWindow->Lock());
		f();
		fWindow->Unlock();
	}

	void Type(const std::vector<Key>& keys)
	{
		for (const Key& k : keys) {
			ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, k.key, k.modifiers));
			// A shortcut is posted on by the window while it handles the
			// key: what is typed next waits for it.
			if ((k.modifiers & B_COMMAND_KEY) != 0) {
				ASSERT_TRUE(fWindow->Sync());
				ASSERT_TRUE(fWindow->Sync());
			}
		}
	}
	void Type(const char* text) { Type(keys_of(text)); }

	std::string Text()
	{
		std::string text;
		Locked([&] { text = fText->Text(); });
		return text;
	}
	std::pair<int32, int32> Selection()
	{
		int32 start = -1, end = -1;
		Locked([&] { fText->GetSelection(&start, &end); });
		return {start, end};
	}
	void SetText(const char* text, int32 caret = -1)
	{
		Locked([&] {
			fText->SetText(text);
			if (caret >= 0)
				fText->Select(caret, caret);
		});
	}
	// A point inside the character at offset (its left half).
	BPoint PointIn(int32 offset)
	{
		BPoint at;
		float height = 0;
		Locked([&] { at = fText->PointAt(offset, &height); });
		return BPoint(at.x + 1, at.y + floorf(height / 2));
	}
	void ClickAt(BPoint where, int times = 1)
	{
		for (int i = 0; i < times; i++)
			Click(fText, where);
	}

	BTextView* fText = nullptr;
};

// #pragma mark - typing and the editing keys

struct EditCase {
	const char* name;
	const char* initial;
	int32 caret;
	std::vector<Key> keys;
	const char* text;
	int32 selStart;
	int32 selEnd;
};

class TextEditTest : public TextViewTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextEditTest, KeysEditTheTextAndMoveTheCaret)
{
	const EditCase& c = GetParam();
	SetText(c.initial, c.caret);
	Type(c.keys);
	EXPECT_EQ(c.text, Text());
	EXPECT_EQ(std::make_pair(c.selStart, c.selEnd), Selection());
}

const uint32 kShift = B_SHIFT_KEY;

INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditTest,
    ::testing::Values(
        EditCase{"TypingInsertsAtTheCaret", "", 0, keys_of("abc"), "abc", 3, 3},
        EditCase{
            "LeftThenTypeInsertsBefore", "abc", 3, {{B_LEFT_ARROW, 0}, {'X', 0}}, "abXc", 3, 3},
        EditCase{"BackspaceRemovesTheCharacterBefore", "abc", 2, {{B_BACKSPACE, 0}}, "ac", 1, 1},
        EditCase{"BackspaceAtTheStartDoesNothing", "abc", 0, {{B_BACKSPACE, 0}}, "abc", 0, 0},
        EditCase{"DeleteRemovesTheCharacterAfter", "abc", 0, {{B_DELETE, 0}}, "bc", 0, 0},
        EditCase{"ShiftRightSelectsAndTypingReplaces",
                 "abcd",
                 1,
                 {{B_RIGHT_ARROW, kShift}, {B_RIGHT_ARROW, kShift}, {'Z', 0}},
                 "aZd",
                 2,
                 2},
        EditCase{"ShiftLeftExtendsBackwards",
                 "abcd",
                 3,
                 {{B_LEFT_ARROW, kShift}, {B_LEFT_ARROW, kShift}},
                 "abcd",
                 1,
                 3},
        EditCase{"AnArrowCollapsesTheSelectionToItsSide",
                 "abcd",
                 1,
                 {{B_RIGHT_ARROW, kShift}, {B_RIGHT_ARROW, kShift}, {B_LEFT_ARROW, 0}},
                 "abcd",
                 1,
                 1},
        EditCase{"HomeAndEndGoToTheLinesEnds",
                 "one\ntwo\nsix",
                 5,
                 {{B_END, 0}, {'!', 0}, {B_HOME, 0}, {'>', 0}},
                 "one\n>two!\nsix",
                 5,
                 5},
        EditCase{"ShiftEndSelectsToTheLineEnd", "one\ntwo", 0, {{B_END, kShift}}, "one\ntwo", 0, 3},
        EditCase{"CommandEndGoesToTheTextEnd",
                 "one\ntwo",
                 0,
                 {{B_END, B_COMMAND_KEY}},
                 "one\ntwo",
                 7,
                 7},
        EditCase{"DownKeepsTheColumn",
                 "abc\nabc\nabc",
                 1,
                 {{B_DOWN_ARROW, 0}, {B_DOWN_ARROW, 0}},
                 "abc\nabc\nabc",
                 9,
                 9},
        EditCase{
            "UpFromTheFirstLineGoesToTheStart", "abc\nabc", 2, {{B_UP_ARROW, 0}}, "abc\nabc", 0, 0},
        EditCase{"EnterBreaksTheLine", "ab", 1, {{B_ENTER, 0}}, "a\nb", 2, 2},
        EditCase{"TabIsTyped", "ab", 1, {{B_TAB, 0}}, "a\tb", 2, 2},
        EditCase{"SelectAllThenTypeReplacesEverything",
                 "old text",
                 2,
                 {{'a', B_COMMAND_KEY}, {'n', 0}},
                 "n",
                 1,
                 1},
        EditCase{"UTF8CharactersMoveAsOne",
                 "a\xc3\xa9z",
                 0,
                 {{B_RIGHT_ARROW, 0}, {B_RIGHT_ARROW, 0}, {B_BACKSPACE, 0}},
                 "az",
                 1,
                 1},
        EditCase{
            "TypedUTF8Inserted", "", 0, {{0xe9, 0}, {0x263a, 0}}, "\xc3\xa9\xe2\x98\xba", 5, 5}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(TextViewTest, AutoindentStartsTheNewLineWithTheIndentOfTheLast)
{
	Locked([&] { fText->SetAutoindent(true); });
	SetText("\t  code", 7);
	Type({{B_ENTER, 0}, {'x', 0}});
	EXPECT_EQ("\t  code\n\t  x", Text());
	Locked([&] { fText->SetAutoindent(false); });
	Type({{B_ENTER, 0}});
	EXPECT_EQ("\t  code\n\t  x\n", Text());
}

TEST_F(TextViewTest, DisallowedCharactersAreNotTypedButCanBeInserted)
{
	Locked([&] {
		fText->DisallowChar('x');
		fText->DisallowChar(0xe9);
	});
	Type({{'a', 0}, {'x', 0}, {0xe9, 0}, {'b', 0}});
	EXPECT_EQ("ab", Text());
	Locked([&] {
		fText->Insert("x");
		fText->AllowChar('x');
	});
	Type("x");
	// Insert() puts the text at the caret, which moves past it.
	EXPECT_EQ("abxx", Text());
}

struct MaxBytesCase {
	const char* name;
	int32 max;
	const char* initial;
	const char* typed;
	const char* inserted;
	const char* text;
};

class TextMaxBytesTest : public TextViewTest, public ::testing::WithParamInterface<MaxBytesCase> {};

TEST_P(TextMaxBytesTest, NoMoreThanMaxBytesAndOnlyWholeCharacters)
{
	const MaxBytesCase& c = GetParam();
	SetText(c.initial, (int32)strlen(c.initial));
	Locked([&] { fText->SetMaxBytes(c.max); });
	Type(c.typed);
	Locked([&] {
		if (c.inserted != nullptr)
			fText->Insert(c.inserted);
	});
	EXPECT_EQ(c.text, Text());
	Locked([&] { EXPECT_EQ(c.max, fText->MaxBytes()); });
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TextMaxBytesTest,
    ::testing::Values(MaxBytesCase{"TypingStopsAtTheLimit", 3, "", "abcd", nullptr, "abc"},
                      MaxBytesCase{"InsertIsCut", 5, "ab", "", "cdefg", "abcde"},
                      MaxBytesCase{"ACutNeverSplitsACharacter", 4, "ab", "", "c\xc3\xa9", "abc"},
                      MaxBytesCase{"ALowerLimitCutsTheText", 2, "abcd", "z", nullptr, "ab"},
                      MaxBytesCase{"ZeroTakesNothing", 0, "", "a", "b", ""}),
    [](const ::testing::TestParamInfo<MaxBytesCase>& info) {
	    return std::string(info.param.name);
    });

TEST_F(TextViewTest, ANonEditableViewIgnoresTypingButStillSelects)
{
	SetText("fixed", 0);
	Locked([&] { fText->MakeEditable(false); });
	Type({{'a', 0}, {B_BACKSPACE, 0}, {B_RIGHT_ARROW, kShift}});
	EXPECT_EQ("fixed", Text());
	EXPECT_EQ(std::make_pair(0, 1), Selection());
	Locked([&] {
		fText->MakeSelectable(false);
		fText->Select(1, 3);
		int32 s, e;
		fText->GetSelection(&s, &e);
		EXPECT_EQ(s, e);
	});
}

TEST_F(TextViewTest, ProgrammaticEditsMoveTheSelectionWithTheText)
{
	SetText("hello world");
	Locked([&] {
		fText->Select(6, 11);
		fText->Insert(0, ">> ", 3);
		int32 s, e;
		fText->GetSelection(&s, &e);
		EXPECT_EQ(9, s);
		EXPECT_EQ(14, e);
		fText->Delete(0, 3);
		fText->GetSelection(&s, &e);
		EXPECT_EQ(6, s);
		EXPECT_EQ(11, e);
		fText->Delete();
		EXPECT_STREQ("hello ", fText->Text());
		EXPECT_EQ(6, fText->TextLength());
		char buffer[8];
		fText->GetText(1, 3, buffer);
		EXPECT_STREQ("ell", buffer);
		fText->GetText(4, 100, buffer);
		EXPECT_STREQ("o ", buffer);
		EXPECT_EQ('h', fText->ByteAt(0));
		EXPECT_EQ(0, fText->ByteAt(6));
		EXPECT_EQ(0, fText->ByteAt(-1));
	});
}

TEST_F(TextViewTest, SetTextReadsAFileRange)
{
	char path[] = "/tmp/kesto-textview-XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(11, write(fd, "0123456789\n", 11));
	close(fd);
	BFile file(path, B_READ_ONLY);
	Locked([&] {
		fText->SetText(&file, 2, 5);
		EXPECT_STREQ("23456", fText->Text());
		fText->SetText(&file, 8, 100);
		EXPECT_STREQ("89\n", fText->Text());
	});
	unlink(path);
}

// #pragma mark - selection by mouse

TEST_F(TextViewTest, AClickPlacesTheCaretAndADragSelects)
{
	SetText("alpha beta gamma");
	ClickAt(PointIn(6));
	EXPECT_EQ(std::make_pair(6, 6), Selection());
	Press(fText, PointIn(2), true);
	Drag(fText, PointIn(8));
	Press(fText, PointIn(8), false);
	EXPECT_EQ(std::make_pair(2, 8), Selection());
	// Back past the anchor: the selection turns round.
	Press(fText, PointIn(12), true);
	Drag(fText, PointIn(3));
	Press(fText, PointIn(3), false);
	EXPECT_EQ(std::make_pair(3, 12), Selection());
}

TEST_F(TextViewTest, ShiftClickExtendsFromTheAnchor)
{
	SetText("alpha beta gamma");
	ClickAt(PointIn(3));
	ASSERT_EQ(B_OK, BPrivate::inject_modifiers(fWindow, B_SHIFT_KEY));
	ClickAt(PointIn(14));
	ASSERT_EQ(B_OK, BPrivate::inject_modifiers(fWindow, 0));
	EXPECT_EQ(std::make_pair(3, 14), Selection());
}

TEST_F(TextViewTest, DoubleClickSelectsAWordAndTripleClickALine)
{
	SetText("first line\nsecond words here\nthird");
	ClickAt(PointIn(14), 2);
	EXPECT_EQ(std::make_pair(11, 17), Selection());
	// A drag after a double click goes word by word.
	Press(fText, PointIn(20), true);
	Press(fText, PointIn(20), false);
	Press(fText, PointIn(20), true);
	Drag(fText, PointIn(25));
	Press(fText, PointIn(25), false);
	EXPECT_EQ(std::make_pair(18, 28), Selection());
	ClickAt(PointIn(31), 3);
	EXPECT_EQ(std::make_pair(29, 34), Selection());
	ClickAt(PointIn(2), 3);
	EXPECT_EQ(std::make_pair(0, 11), Selection());
}

TEST_F(TextViewTest, FindWordTakesARunOfOneKindOfCharacter)
{
	struct {
		int32 offset;
		int32 from, to;
	} cases[] = {{0, 0, 3}, {2, 0, 3}, {3, 3, 5}, {5, 5, 6}, {7, 6, 10}, {10, 6, 10}};
	SetText("foo  ,word");
	Locked([&] {
		for (const auto& c : cases) {
			int32 from = -1, to = -1;
			fText->FindWord(c.offset, &from, &to);
			EXPECT_EQ(c.from, from) << c.offset;
			EXPECT_EQ(c.to, to) << c.offset;
		}
	});
}

// #pragma mark - clipboard and undo

TEST_F(TextViewTest, CutAndPasteGoThroughTheSystemClipboard)
{
	SetText("cut me here");
	Locked([&] { fText->Select(4, 7); });
	Type({{'x', B_COMMAND_KEY}});
	EXPECT_EQ("cut here", Text());
	ASSERT_TRUE(be_clipboard->Lock());
	const void* data = nullptr;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &size));
	EXPECT_EQ("me ", std::string((const char*)data, size));
	EXPECT_TRUE(be_clipboard->Data()->HasData("application/x-vnd.Be-text_run_array", B_MIME_TYPE));
	be_clipboard->Unlock();
	Locked([&] { fText->Select(8, 8); });
	Type({{'v', B_COMMAND_KEY}, {'v', B_COMMAND_KEY}});
	EXPECT_EQ("cut hereme me ", Text());
	Locked([&] {
		fText->Select(0, 3);
		EXPECT_TRUE(fText->AcceptsPaste(be_clipboard));
	});
	Type({{'c', B_COMMAND_KEY}});
	Locked([&] { fText->Select(0, 0); });
	Type({{'v', B_COMMAND_KEY}});
	EXPECT_EQ("cutcut hereme me ", Text());
}

TEST_F(TextViewTest, PastedRunsKeepTheirStylesInAStylableView)
{
	rgb_color red = {255, 0, 0, 255};
	BFont bold(be_bold_font);
	bold.SetSize(14);
	Locked([&] {
		fText->SetStylable(true);
		fText->SetText("plain RED");
		fText->SetFontAndColor(6, 9, &bold, B_FONT_ALL, &red);
		fText->Select(4, 9);
		fText->Copy(be_clipboard);
		fText->Select(0, 0);
		fText->Paste(be_clipboard);
		EXPECT_STREQ("n REDplain RED", fText->Text());
		BFont font;
		rgb_color color;
		fText->GetFontAndColor(3, &font, &color);
		EXPECT_EQ(14, font.Size());
		EXPECT_EQ(255, color.red);
		fText->GetFontAndColor(1, &font, &color);
		EXPECT_EQ(0, color.red);
		EXPECT_EQ(be_plain_font->Size(), font.Size());
	});
}

TEST_F(TextViewTest, UndoTakesBackTheLastEditAndAgainRedoesIt)
{
	bool redo = true;
	SetText("keep");
	Locked([&] { EXPECT_EQ(B_UNDO_UNAVAILABLE, fText->UndoState(&redo)); });
	Locked([&] { fText->Select(4, 4); });
	Type(" typed");
	Type({{B_BACKSPACE, 0}, {'D', 0}});
	Locked([&] {
		EXPECT_EQ(B_UNDO_TYPING, fText->UndoState(&redo));
		EXPECT_FALSE(redo);
	});
	Type({{'z', B_COMMAND_KEY}});
	EXPECT_EQ("keep", Text());
	Locked([&] {
		EXPECT_EQ(B_UNDO_TYPING, fText->UndoState(&redo));
		EXPECT_TRUE(redo);
	});
	Type({{'z', B_COMMAND_KEY}});
	EXPECT_EQ("keep typeD", Text());

	// A cut, then a paste over a selection, each undone whole.
	Locked([&] { fText->Select(0, 5); });
	Type({{'x', B_COMMAND_KEY}});
	Locked([&] { EXPECT_EQ(B_UNDO_CUT, fText->UndoState(&redo)); });
	Locked([&] { fText->Select(0, 4); });
	Type({{'v', B_COMMAND_KEY}});
	EXPECT_EQ("keep D", Text());
	Locked([&] { EXPECT_EQ(B_UNDO_PASTE, fText->UndoState(&redo)); });
	Type({{'z', B_COMMAND_KEY}});
	EXPECT_EQ("typeD", Text());
	EXPECT_EQ(std::make_pair(0, 4), Selection());

	// Clear, and a view that does not undo.
	Locked([&] {
		fText->Select(0, 1);
		fText->Clear();
		EXPECT_EQ(B_UNDO_CLEAR, fText->UndoState(&redo));
		fText->SetDoesUndo(false);
		EXPECT_EQ(B_UNDO_UNAVAILABLE, fText->UndoState(&redo));
	});
	Type("q");
	Type({{'z', B_COMMAND_KEY}});
	EXPECT_EQ("qypeD", Text());
}

// #pragma mark - lines, wrapping and metrics

class TextLayoutTest : public TextViewTest {
protected:
	// Every offset's point leads back to it, and the lines cover the text
	// in order.
	void CheckGeometry()
	{
		int32 length = fText->TextLength();
		float width = fText->TextRect().Width();
		int32 lines = fText->CountLines();
		ASSERT_GE(lines, 1);
		EXPECT_EQ(0, fText->OffsetAt((int32)0));
		for (int32 i = 0; i < lines; i++) {
			if (fText->DoesWordWrap()) {
				EXPECT_LE(fText->LineWidth(i), width + 1) << "line " << i;
			}
			if (i > 0) {
				EXPECT_GT(fText->OffsetAt(i), fText->OffsetAt(i - 1));
			}
		}
		for (int32 offset = 0; offset <= length; offset++) {
			float height = 0;
			BPoint at = fText->PointAt(offset, &height);
			int32 line = fText->LineAt(offset);
			EXPECT_EQ(fText->LineHeight(line), height);
			EXPECT_EQ(fText->TextRect().top + fText->TextHeight(0, line - 1), at.y);
			int32 back = fText->OffsetAt(BPoint(at.x + 0.5f, at.y + 1));
			// The end of a wrapped line is the start of the next.
			if (offset == length || fText->Text()[offset] != ' ' || back != offset + 1) {
				EXPECT_EQ(offset, back) << "offset " << offset;
			}
		}
	}
};

TEST_F(TextLayoutTest, WrappedLinesBreakAfterSpacesAndFitTheTextRect)
{
	Locked([&] {
		fText->SetTextRect(BRect(2, 2, 82, 97));
		fText->SetText("the quick brown fox jumps over the lazy dog");
		EXPECT_GT(fText->CountLines(), 2);
		for (int32 i = 1; i < fText->CountLines(); i++)
			EXPECT_EQ(' ', fText->Text()[fText->OffsetAt(i) - 1]) << "line " << i;
		CheckGeometry();
		fText->SetWordWrap(false);
		EXPECT_EQ(1, fText->CountLines());
		EXPECT_GT(fText->LineWidth(0), 80);
		CheckGeometry();
	});
}

// After each edit only the lines it touches are laid out again: the lines
// must be those a view given the whole text at once lays out.
TEST(TextLayoutEdits, EditedLinesAreThoseOfTheWholeTextLaidOutAgain)
{
	struct Edit {
		int32 from, to;
		const char* text;
	} edits[] = {{0, 0, "the quick brown fox jumps over the lazy dog\n"},
	             {44, 44, "and then\tagain over\nthe fence\n\n"},
	             {4, 9, "slow"},
	             {10, 10, "averyveryverylongwordthatcannotfit "},
	             {0, 4, ""},
	             {30, 31, "\n"},
	             {20, 60, "x"},
	             {5, 5, " a b c d e f g h i j k l m n o p q r s t u v w x y z "},
	             {0, 200, "short"},
	             {5, 5, "\n"},
	             {1000, 1000, "c"},
	             {6, 7, ""},
	             {0, 100, "aaaa bbbb cccc dddd eeee ffff gggg hhhh"},
	             {14, 15, ""},
	             {24, 24, "\t\t\t"},
	             {0, 5, ""}};
	BRect frame(0, 0, 199, 99);
	BRect rect(2, 2, 90, 97);
	BTextView view(frame, "edited", rect, B_FOLLOW_NONE);
	for (const Edit& edit : edits) {
		view.Delete(edit.from, std::min(edit.to, view.TextLength()));
		view.Insert(std::min(edit.from, view.TextLength()), edit.text, (int32)strlen(edit.text));
		BTextView fresh(frame, "fresh", rect, B_FOLLOW_NONE);
		fresh.SetText(view.Text());
		ASSERT_EQ(fresh.CountLines(), view.CountLines()) << "[" << view.Text() << "]";
		for (int32 i = 0; i < view.CountLines(); i++) {
			EXPECT_EQ(fresh.OffsetAt(i), view.OffsetAt(i)) << "line " << i << " of " << view.Text();
			EXPECT_EQ(fresh.LineWidth(i), view.LineWidth(i)) << "line " << i;
			EXPECT_EQ(fresh.TextHeight(0, i), view.TextHeight(0, i)) << "line " << i;
		}
	}
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineIsCutWhereItMeetsTheEdge)
{
	Locked([&] {
		fText->SetTextRect(BRect(2, 2, 32, 97));
		fText->SetText("abcdefghijklmnopqrstuvwxyz");
		EXPECT_GT(fText->CountLines(), 2);
		CheckGeometry();
	});
}

TEST_F(TextLayoutTest, LineMetricsFollowTheFontAndTheBreaks)
{
	Locked([&] {
		BFont font;
		fText->GetFont(&font);
		BPrivate::set_font_metrics_override(&font, 10, 3, 1);
		fText->SetFontAndColor(&font);
		fText->SetText("one\n\nthree\n");
		EXPECT_EQ(4, fText->CountLines());
		for (int32 i = 0; i < 4; i++)
			EXPECT_EQ(14, fText->LineHeight(i));
		EXPECT_EQ(28, fText->TextHeight(1, 2));
		EXPECT_EQ(56, fText->TextHeight(0, 10));
		EXPECT_EQ(0, fText->LineWidth(1));
		EXPECT_EQ(ceilf(font.StringWidth("three")), fText->LineWidth(2));
		EXPECT_EQ(2, fText->LineAt(7));
		EXPECT_EQ(3, fText->LineAt(11));
		EXPECT_EQ(1, fText->LineAt(BPoint(5, 2 + 14 + 3)));
		EXPECT_EQ(5, fText->OffsetAt(2));
		EXPECT_EQ(11, fText->OffsetAt(9));
		// Below the text is its end; above it, its start.
		EXPECT_EQ(11, fText->OffsetAt(BPoint(5, 200)));
		EXPECT_EQ(0, fText->OffsetAt(BPoint(50, -5)));
		fText->GoToLine(2);
		EXPECT_EQ(2, fText->CurrentLine());
		CheckGeometry();
	});
}

TEST_F(TextLayoutTest, TabsStopAtMultiplesOfTheTabWidth)
{
	Locked([&] {
		EXPECT_EQ(28, fText->TabWidth());
		fText->SetTabWidth(40);
		fText->SetText("\tx\tab\t");
		float left = fText->TextRect().left;
		EXPECT_EQ(left + 40, fText->PointAt(1).x);
		EXPECT_EQ(left + 80, fText->PointAt(3).x);
		EXPECT_EQ(left + 120, fText->PointAt(6).x);
		fText->SetTabWidth(0);
		EXPECT_EQ(40, fText->TabWidth());
		CheckGeometry();
	});
}

TEST_F(TextLayoutTest, AlignmentMovesEachLineInTheTextRect)
{
	Locked([&] {
		fText->SetText("ab\nabcdef");
		BRect rect = fText->TextRect();
		float w0 = fText->LineWidth(0), w1 = fText->LineWidth(1);
		EXPECT_EQ(rect.left, fText->PointAt(0).x);
		fText->SetAlignment(B_ALIGN_RIGHT);
		EXPECT_EQ(rect.left + rect.Width() - w0, fText->PointAt(0).x);
		EXPECT_EQ(rect.left + rect.Width() - w1, fText->PointAt(3).x);
		fText->SetAlignment(B_ALIGN_CENTER);
		EXPECT_EQ(rect.left + floorf((rect.Width() - w0) / 2), fText->PointAt(0).x);
		EXPECT_EQ(B_ALIGN_CENTER, fText->Alignment());
		CheckGeometry();
	});
}

TEST_F(TextLayoutTest, TextRegionCoversTheSelectedCharacters)
{
	Locked([&] {
		fText->SetWordWrap(false);
		fText->SetText("first\nsecond\nthird");
		BRect rect = fText->TextRect();
		float h = fText->LineHeight(0);
		BRegion region;
		fText->GetTextRegion(1, 4, &region);
		ASSERT_EQ(1, region.CountRects());
		BPoint a = fText->PointAt(1), b = fText->PointAt(4);
		EXPECT_EQ(BRect(a.x, a.y, b.x - 1, a.y + h - 1), region.Frame());

		// Over three lines: the rest of the first, all of the second, the
		// start of the third.
		fText->GetTextRegion(2, 15, &region);
		a = fText->PointAt(2);
		b = fText->PointAt(15);
		EXPECT_TRUE(region.Contains(BPoint(a.x, a.y)));
		EXPECT_FALSE(region.Contains(BPoint(a.x - 1, a.y)));
		EXPECT_TRUE(region.Contains(BPoint(rect.right, a.y)));
		EXPECT_TRUE(region.Contains(BPoint(rect.left, a.y + h)));
		EXPECT_TRUE(region.Contains(BPoint(b.x - 1, b.y + h - 1)));
		EXPECT_FALSE(region.Contains(BPoint(b.x, b.y)));
		EXPECT_FALSE(region.Contains(BPoint(rect.left, b.y + h)));

		fText->GetTextRegion(3, 3, &region);
		EXPECT_EQ(0, region.CountRects());
		fText->GetTextRegion(10, 2, &region);
		EXPECT_EQ(0, region.CountRects());
	});
}

// #pragma mark - runs

TEST_F(TextViewTest, RunsSplitAndMergeAsStylesAreSet)
{
	rgb_color red = {255, 0, 0, 255};
	rgb_color black = {0, 0, 0, 255};
	BFont big(be_plain_font);
	big.SetSize(20);
	Locked([&] {
		fText->SetStylable(true);
		fText->SetText("0123456789");
		fText->SetFontAndColor(2, 5, &big, B_FONT_SIZE, &red);
		int32 size = 0;
		text_run_array* runs = fText->RunArray(0, 10, &size);
		ASSERT_NE(nullptr, runs);
		ASSERT_EQ(3, runs->count);
		EXPECT_EQ(0, runs->runs[0].offset);
		EXPECT_EQ(2, runs->runs[1].offset);
		EXPECT_EQ(5, runs->runs[2].offset);
		EXPECT_EQ(20, runs->runs[1].font.Size());
		EXPECT_EQ(255, runs->runs[1].color.red);
		EXPECT_GT(size, 0);
		free(runs);

		// The same style again over the gap joins the runs.
		fText->SetFontAndColor(5, 10, &big, B_FONT_SIZE, &red);
		runs = fText->RunArray(3, 8);
		ASSERT_EQ(1, runs->count);
		EXPECT_EQ(0, runs->runs[0].offset);
		free(runs);
		EXPECT_GT(fText->LineHeight(0), 20);

		// The selection's style: the first run's, and what stays the same.
		fText->Select(0, 4);
		BFont font;
		uint32 mode = 0;
		rgb_color color;
		bool same = true;
		fText->GetFontAndColor(&font, &mode, &color, &same);
		EXPECT_EQ(be_plain_font->Size(), font.Size());
		EXPECT_EQ(0u, mode & B_FONT_SIZE);
		EXPECT_NE(0u, mode & B_FONT_FAMILY_AND_STYLE);
		EXPECT_FALSE(same);

		// Run arrays set back in.
		text_run_array* copy = fText->RunArray(0, 10);
		fText->SetFontAndColor(0, 10, be_plain_font, B_FONT_ALL, &black);
		runs = fText->RunArray(0, 10);
		EXPECT_EQ(1, runs->count);
		free(runs);
		fText->SetRunArray(0, 10, copy);
		runs = fText->RunArray(0, 10);
		EXPECT_EQ(2, runs->count);
		free(runs);
		free(copy);
	});
}

TEST_F(TextViewTest, TypedTextTakesTheStyleBeforeTheCaret)
{
	rgb_color blue = {0, 0, 255, 255};
	Locked([&] {
		fText->SetStylable(true);
		fText->SetText("ab");
		fText->SetFontAndColor(1, 2, NULL, 0, &blue);
		fText->Select(2, 2);
	});
	Type("c");
	Locked([&] {
		rgb_color color;
		fText->GetFontAndColor(2, NULL, &color);
		EXPECT_EQ(255, color.blue);
		// An empty selection's style is what comes next.
		rgb_color green = {0, 200, 0, 255};
		fText->Select(0, 0);
		fText->SetFontAndColor(NULL, 0, &green);
	});
	Type("d");
	Locked([&] {
		rgb_color color;
		fText->GetFontAndColor(0, NULL, &color);
		EXPECT_EQ(200, color.green);
		fText->GetFontAndColor(1, NULL, &color);
		EXPECT_EQ(0, color.green);
	});
}

TEST_F(TextViewTest, ANonStylableViewHasOneStyle)
{
	rgb_color red = {255, 0, 0, 255};
	Locked([&] {
		EXPECT_FALSE(fText->IsStylable());
		fText->SetText("all one");
		fText->SetFontAndColor(0, 2, NULL, 0, &red);
		text_run_array* runs = fText->RunArray(0, 7);
		ASSERT_EQ(1, runs->count);
		EXPECT_EQ(255, runs->runs[0].color.red);
		free(runs);
	});
}

TEST(TextRunArray, RunsThatStartPastTheTextStyleNoneOfIt)
{
	BTextView view(BRect(0, 0, 99, 99), "v", BRect(0, 0, 99, 99), B_FOLLOW_NONE);
	view.SetStylable(true);
	text_run_array runs;
	runs.count = 1;
	runs.runs[0].offset = 5;
	runs.runs[0].font = *be_bold_font;
	runs.runs[0].color = rgb_color{1, 2, 3, 255};
	view.SetText("ab", &runs);
	text_run_array* got = view.RunArray(0, 2);
	ASSERT_NE(nullptr, got);
	ASSERT_EQ(1, got->count);
	EXPECT_EQ(0, got->runs[0].offset);
	free(got);
}

TEST(TextRunArray, FlattenedRunsComeBackAndBadDataIsRefused)
{
	BTextView view(BRect(0, 0, 99, 99), "v", BRect(0, 0, 99, 99), B_FOLLOW_NONE);
	view.SetStylable(true);
	view.SetText("abcdef");
	BFont bold(be_bold_font);
	bold.SetSize(15);
	bold.SetFace(B_BOLD_FACE);
	rgb_color color = {10, 20, 30, 255};
	view.SetFontAndColor(3, 6, &bold, B_FONT_ALL, &color);
	text_run_array* runs = view.RunArray(0, 6);
	int32 size = 0;
	void* flat = BTextView::FlattenRunArray(runs, &size);
	ASSERT_NE(nullptr, flat);
	// The header and 148 bytes a run, big-endian: the offset comes first.
	EXPECT_EQ(12 + 2 * 148, size);
	const uint8* bytes = (const uint8*)flat;
	EXPECT_EQ(0x41, bytes[0]);
	EXPECT_EQ(2, bytes[11]);
	EXPECT_EQ(3, bytes[12 + 148 + 3]);
	text_run_array* back = BTextView::UnflattenRunArray(flat);
	ASSERT_NE(nullptr, back);
	ASSERT_EQ(2, back->count);
	EXPECT_EQ(3, back->runs[1].offset);
	EXPECT_EQ(15, back->runs[1].font.Size());
	EXPECT_EQ(B_BOLD_FACE, back->runs[1].font.Face());
	EXPECT_EQ(30, back->runs[1].color.blue);
	free(back);
	// A wrong magic, or a count the data cannot hold, is no run array.
	std::vector<uint8> bad(bytes, bytes + size);
	bad[0] = 'X';
	EXPECT_EQ(nullptr, BTextView::UnflattenRunArray(bad.data()));
	free(flat);
	free(runs);
}

// #pragma mark - drawing and scrolling

TEST_F(TextViewTest, TextIsDrawnInItsColourAndTheSelectionInverted)
{
	rgb_color red = {255, 0, 0, 255};
	Locked([&] {
		fText->SetText("MMMM");
		fText->SetFontAndColor(0, 4, NULL, 0, &red);
	});
	// Some pixel of the first letter is the run's colour.
	auto inkIn = [&](BRect box, rgb_color wanted) {
		for (int32 y = (int32)box.top; y <= (int32)box.bottom; y++) {
			for (int32 x = (int32)box.left; x <= (int32)box.right; x++) {
				if (same_color(PixelOf(fText, BPoint(x, y)), wanted, 10))
					return true;
			}
		}
		return false;
	};
	BRect first;
	Locked([&] {
		float h;
		BPoint a = fText->PointAt(0, &h);
		BPoint b = fText->PointAt(1);
		first = BRect(a.x, a.y, b.x - 1, a.y + h - 1);
	});
	EXPECT_TRUE(inkIn(first, red));
	EXPECT_TRUE(same_color(PixelOf(fText, BPoint(150, 80)), rgb_color{255, 255, 255, 255}));
	Locked([&] { fText->Select(0, 4); });
	// Inverted: the white around the letters is black, red turns cyan.
	EXPECT_TRUE(inkIn(first, rgb_color{0, 255, 255, 255}));
	EXPECT_TRUE(inkIn(first, rgb_color{0, 0, 0, 255}));
	EXPECT_TRUE(same_color(PixelOf(fText, BPoint(150, 80)), rgb_color{255, 255, 255, 255}));
}

TEST_F(TextViewTest, TheCaretBlinksWithThePulse)
{
	SetText("x", 0);
	BPoint caret;
	Locked([&] { caret = fText->PointAt(0); });
	caret.y += 2;
	// The pulse flips it: read it, pulse, read again.
	rgb_color before = PixelOf(fText, caret);
	Locked([&] { fText->Pulse(); });
	rgb_color after = PixelOf(fText, caret);
	EXPECT_FALSE(same_color(before, after)) << describe(before) << describe(after);
	Locked([&] { fText->Pulse(); });
	EXPECT_TRUE(same_color(before, PixelOf(fText, caret)));
}

TEST_F(TextViewTest, ScrollBarsFollowTheCaretInAScrollView)
{
	BScrollBar* bar = nullptr;
	Locked([&] {
		fText->RemoveSelf();
		BScrollView* scroll = new BScrollView("scroll", fText, B_FOLLOW_NONE, 0, false, true);
		fPanel->AddChild(scroll);
		bar = scroll->ScrollBar(B_VERTICAL);
		fText->MakeFocus(true);
		float min, max;
		bar->GetRange(&min, &max);
		EXPECT_EQ(0, max);
	});
	for (int i = 0; i < 20; i++)
		Type({{'l', 0}, {B_ENTER, 0}});
	Locked([&] {
		float min, max;
		bar->GetRange(&min, &max);
		EXPECT_GT(max, 0);
		EXPECT_GT(bar->Value(), 0);
		EXPECT_EQ(bar->Value(), fText->Bounds().top);
		// The caret's line is in view.
		float height;
		BPoint at = fText->PointAt(fText->TextLength(), &height);
		EXPECT_LE(at.y + height - 1, fText->Bounds().bottom);
		fText->ScrollToOffset(0);
		EXPECT_EQ(0, fText->Bounds().top);
		EXPECT_EQ(0, bar->Value());
	});
}

TEST_F(TextViewTest, ThePointerIsAnIBeamOverTheText)
{
	ASSERT_TRUE(BPrivate::current_cursor().isDefault);
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, InWindow(fText, BPoint(50, 50)), 0));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, InWindow(fText, BPoint(60, 50)), 0));
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_FALSE(BPrivate::current_cursor().isDefault);
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(390, 290), 0));
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_TRUE(BPrivate::current_cursor().isDefault);
}

TEST_F(TextViewTest, APressHeldBelowTheViewScrollsWithThePulse)
{
	std::string text;
	for (int i = 0; i < 30; i++)
		text += "line\n";
	SetText(text.c_str(), 0);
	BRect bounds;
	Locked([&] { bounds = fText->Bounds(); });
	Press(fText, BPoint(10, 10), true);
	Drag(fText, BPoint(10, bounds.bottom + 5));
	float top = 0;
	int32 end = 0;
	Locked([&] {
		top = fText->Bounds().top;
		fText->GetSelection(NULL, &end);
	});
	EXPECT_GT(top, 0);
	// The pointer stays where it is; each pulse goes further.
	Locked([&] { fText->Pulse(); });
	Locked([&] {
		EXPECT_GT(fText->Bounds().top, top);
		int32 now;
		fText->GetSelection(NULL, &now);
		EXPECT_GT(now, end);
	});
	Press(fText, BPoint(10, bounds.bottom + 5), false);
}

TEST_F(TextViewTest, HiddenTypingShowsBulletsAndKeepsTheText)
{
	Locked([&] { fText->HideTyping(true); });
	Type("pass");
	EXPECT_EQ("pass", Text());
	// Neither copied nor cut.
	Locked([&] {
		ASSERT_TRUE(be_clipboard->Lock());
		be_clipboard->Clear();
		be_clipboard->Commit();
		be_clipboard->Unlock();
		fText->SelectAll();
		fText->Copy(be_clipboard);
		fText->Cut(be_clipboard);
		EXPECT_STREQ("pass", fText->Text());
		ASSERT_TRUE(be_clipboard->Lock());
		EXPECT_FALSE(be_clipboard->Data()->HasData("text/plain", B_MIME_TYPE));
		be_clipboard->Unlock();
	});
	Locked([&] {
		EXPECT_TRUE(fText->IsTypingHidden());
		BFont font;
		fText->GetFontAndColor(0, &font);
		EXPECT_EQ(ceilf(4 * font.StringWidth("\xe2\x80\xa2")), fText->LineWidth(0));
	});
}

TEST_F(TextViewTest, AResizableViewWidensWithItsText)
{
	BView* companion = nullptr;
	Locked([&] {
		companion = new BView(BRect(0, 150, 50, 160), "companion", B_FOLLOW_NONE, 0);
		fPanel->AddChild(companion);
		fText->MakeResizable(true, companion);
		EXPECT_TRUE(fText->IsResizable());
		EXPECT_FALSE(fText->DoesWordWrap());
		fText->SetText("a");
	});
	float narrow = 0, companionNarrow = 0;
	Locked([&] {
		narrow = fText->Bounds().Width();
		companionNarrow = companion->Bounds().Width();
		fText->SetText("a much longer line of text than before");
		EXPECT_GT(fText->Bounds().Width(), narrow + 50);
		EXPECT_EQ(fText->Bounds().Width() - narrow, companion->Bounds().Width() - companionNarrow);
		EXPECT_EQ(1, fText->CountLines());
	});
}

// #pragma mark - scripting

TEST_F(TextViewTest, TheSuiteGetsAndSetsTextSelectionAndRuns)
{
	SetText("scripted text");
	auto send = [&](uint32 what, const char* property, int32 index, int32 range, BMessage* reply,
	                const char* data = NULL) {
		BMessage request(what);
		if (data != NULL)
			request.AddString("data", data);
		if (range >= 0)
			request.AddSpecifier(property, index, range);
		else
			request.AddSpecifier(property);
		request.AddSpecifier("View", "text");
		ASSERT_EQ(B_OK, BMessenger(fWindow).SendMessage(&request, reply));
	};
	BMessage reply;
	send(B_COUNT_PROPERTIES, "Text", 0, -1, &reply);
	EXPECT_EQ(13, reply.FindInt32("result"));
	send(B_GET_PROPERTY, "Text", 9, 4, &reply);
	EXPECT_STREQ("text", reply.FindString("result"));
	send(B_SET_PROPERTY, "Text", 0, 8, &reply, "new");
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	EXPECT_EQ("new text", Text());
	// A range past the end is cut at the end.
	send(B_GET_PROPERTY, "Text", 4, 100, &reply);
	EXPECT_STREQ("text", reply.FindString("result"));

	BMessage select(B_SET_PROPERTY);
	select.AddInt32("data", 1);
	select.AddInt32("data", 3);
	select.AddSpecifier("selection");
	select.AddSpecifier("View", "text");
	ASSERT_EQ(B_OK, BMessenger(fWindow).SendMessage(&select, &reply));
	EXPECT_EQ(std::make_pair(1, 3), Selection());
	send(B_GET_PROPERTY, "selection", 0, -1, &reply);
	EXPECT_EQ(1, reply.FindInt32("result", (int32)0));
	EXPECT_EQ(3, reply.FindInt32("result", 1));

	send(B_GET_PROPERTY, "text_run_array", 0, 8, &reply);
	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, reply.FindData("result", B_RAW_TYPE, &data, &size));
	text_run_array* runs = BTextView::UnflattenRunArray(data);
	ASSERT_NE(nullptr, runs);
	EXPECT_EQ(1, runs->count);
	free(runs);

	BMessage suites;
	Locked([&] { ASSERT_EQ(B_OK, fText->GetSupportedSuites(&suites)); });
	EXPECT_STREQ("suite/vnd.Be-text-view", suites.FindString("suites"));
}

// #pragma mark - archiving

TEST(TextViewArchive, TextSettingsAndRunsComeBack)
{
	BTextView view(BRect(0, 0, 199, 99), "archived", BRect(3, 4, 190, 90), B_FOLLOW_ALL);
	view.SetStylable(true);
	view.SetText("styled text");
	rgb_color red = {255, 0, 0, 255};
	view.SetFontAndColor(0, 6, NULL, 0, &red);
	view.SetAlignment(B_ALIGN_CENTER);
	view.SetTabWidth(33);
	view.SetMaxBytes(50);
	view.DisallowChar('q');
	view.MakeEditable(false);
	view.SetWordWrap(false);
	view.SetAutoindent(true);
	view.Select(2, 5);
	BMessage archive;
	ASSERT_EQ(B_OK, view.Archive(&archive));
	EXPECT_STREQ("BTextView", archive.FindString("class"));
	BTextView* copy = dynamic_cast<BTextView*>(instantiate_object(&archive));
	ASSERT_NE(nullptr, copy);
	EXPECT_STREQ("styled text", copy->Text());
	EXPECT_EQ(BRect(3, 4, 190, 90), copy->TextRect());
	EXPECT_EQ(B_ALIGN_CENTER, copy->Alignment());
	EXPECT_EQ(33, copy->TabWidth());
	EXPECT_EQ(50, copy->MaxBytes());
	EXPECT_FALSE(copy->IsEditable());
	EXPECT_TRUE(copy->IsSelectable());
	EXPECT_FALSE(copy->DoesWordWrap());
	EXPECT_TRUE(copy->DoesAutoindent());
	EXPECT_TRUE(copy->IsStylable());
	int32 s, e;
	copy->GetSelection(&s, &e);
	EXPECT_EQ(2, s);
	EXPECT_EQ(5, e);
	rgb_color color;
	copy->GetFontAndColor(1, NULL, &color);
	EXPECT_EQ(255, color.red);
	copy->GetFontAndColor(8, NULL, &color);
	EXPECT_EQ(0, color.red);
	delete copy;
}

} // namespace

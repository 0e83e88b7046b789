/*
 * Compiles dialog markup into a dialog template in memory, followed by a table of pixel
 * placements. BuildDialogTemplate gives the text to a Formatter, whose Run reads it character by
 * character: a backslash starts an item for ParseItem, which adds nodes through NewNode, and the
 * characters after it become the text of the open control. CloseOpen measures that control and
 * advances the pen, EndLine moves down a line, and Finish settles widths, button stack, ids and
 * client size before writing the bytes. The command table and the parameter defaults are shared by
 * all formatters and must have been filled by SetFormatterLayoutValues first.
 */
#include "dialogs/engine/markup_formatter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <strings.h>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/engine/formatter_metrics.h"
#include "platform/user/dialogs/message_box.h"

namespace {

// The window styles the markup adds (the values of the period's dialogs).
namespace st {
constexpr DWORD WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_BORDER = 0x00800000,
                WS_VSCROLL = 0x00200000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;
constexpr DWORD BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_CHECKBOX = 2, BS_AUTOCHECKBOX = 3, BS_RADIOBUTTON = 4,
                BS_GROUPBOX = 7, BS_OWNERDRAW = 0xB;
constexpr DWORD ES_MULTILINE = 0x4, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80, ES_OEMCONVERT = 0x400,
                ES_WANTRETURN = 0x1000;
constexpr DWORD CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3, CBS_OWNERDRAWFIXED = 0x10, CBS_AUTOHSCROLL = 0x40,
                CBS_SORT = 0x100, CBS_HASSTRINGS = 0x200;
constexpr DWORD LBS_NOTIFY = 1, LBS_SORT = 2, LBS_OWNERDRAWFIXED = 0x10, LBS_HASSTRINGS = 0x40,
                LBS_USETABSTOPS = 0x80, LBS_EXTENDEDSEL = 0x800, LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_ICON = 3, SS_BLACKRECT = 4, SS_GRAYRECT = 5,
                SS_WHITERECT = 6, SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SBS_HORZ = 0, SBS_VERT = 1;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD kCaptionStyle = 0x80C80080, kFrameStyle = 0x80400000, kChildStyle = 0x54000414;
}  // namespace st

using namespace st;
constexpr DWORD kEdit = WS_BORDER | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kDropList = WS_VSCROLL | WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST;
constexpr DWORD kListP = WS_BORDER | WS_VSCROLL | WS_GROUP | WS_TABSTOP | LBS_NOTIFY | LBS_DISABLENOSCROLL;

MarkupCommand g_commands[] = {
    {0, kBogusCtrl, nullptr, 0},
    // The first line's commands.
    {'b', kWinStkdBtn, "BUTTON", WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON},
    {'B', kWinDefStkdBtn, "BUTTON", WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {'|', kNewColumn, nullptr, 0},
    // Any line's.
    {'b', kWinPushBtn, "BUTTON", WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON},
    {'B', kWinDefPushBtn, "BUTTON", WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {'r', kWinRadioBtn, "BUTTON", BS_RADIOBUTTON},
    {'R', kWinRadioBtn, "BUTTON", WS_GROUP | WS_TABSTOP | BS_RADIOBUTTON},
    {'c', kWinCheckBox, "BUTTON", WS_GROUP | WS_TABSTOP | BS_CHECKBOX},
    {'C', kWinCheckBox, "BUTTON", WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX},
    {'u', kUserDrawButton, "BUTTON", BS_OWNERDRAW},
    {'U', kUserDrawButton, "BUTTON", WS_GROUP | WS_TABSTOP | BS_OWNERDRAW},
    {'z', kTightPushBtn, "BUTTON", WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON},
    {'Z', kTightDefPushBtn, "BUTTON", WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {'e', kEditText, "EDIT", kEdit},
    {'E', kEditText, "EDIT", kEdit | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN},
    {'o', kEditText, "EDIT", kEdit | ES_OEMCONVERT},
    {'f', kWinComboBox, "COMBOBOX", WS_VSCROLL | WS_GROUP | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT},
    {'F', kWinDropDownList, "COMBOBOX", kDropList},
    {'m', kWinDropDownList, "COMBOBOX", kDropList | CBS_SORT},
    {'M', kOwnerDrawDropDown, "COMBOBOX", kDropList | CBS_OWNERDRAWFIXED | CBS_SORT | CBS_HASSTRINGS},
    {'Q', kGraphicalDropDown, "COMBOBOX", kDropList | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS},
    {'l', kListBox, "LISTBOX", kListP | LBS_SORT | LBS_USETABSTOPS},
    {'L', kListBox, "LISTBOX", kListP | LBS_SORT | LBS_USETABSTOPS | LBS_EXTENDEDSEL},
    {'p', kListBox, "LISTBOX", kListP},
    {'P', kListBox, "LISTBOX", kListP | LBS_USETABSTOPS | LBS_EXTENDEDSEL},
    {'A', kListBox, "LISTBOX", kListP | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
    {'a', kListBox, "LISTBOX", kListP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_EXTENDEDSEL},
    {'J', kListBox, "LISTBOX", kListP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
    {'[', kGroupBoxBegin, "BUTTON", WS_GROUP | BS_GROUPBOX},
    {']', kGroupBoxEnd, nullptr, 0},
    {'g', kGroupName, "STATIC", WS_GROUP | SS_LEFTNOWORDWRAP},
    {'G', kGroupName, "BUTTON", WS_GROUP},
    {'d', kDialogTitle, "STATIC", WS_GROUP | SS_LEFTNOWORDWRAP},
    {'D', kDialogCaption, nullptr, 0},
    {'s', kStaticText, "STATIC", WS_GROUP | SS_LEFTNOWORDWRAP},
    {'S', kStaticText, "STATIC", WS_GROUP | SS_LEFT},
    {'i', kIcon, "STATIC", WS_GROUP | SS_ICON},
    {'w', kBlackRect, "STATIC", WS_GROUP | SS_BLACKRECT},
    {'W', kWhiteRect, "STATIC", WS_GROUP | SS_WHITERECT},
    {'Y', kGrayRect, "STATIC", WS_GROUP | SS_GRAYRECT},
    {'h', kHScrollBar, "SCROLLBAR", WS_GROUP | WS_TABSTOP | SBS_HORZ},
    {'v', kVScrollBar, "SCROLLBAR", WS_GROUP | WS_TABSTOP | SBS_VERT},
    {'x', kXPosition, nullptr, 0},
    {'y', kYPosition, nullptr, 0},
    {' ', kAddSpace, nullptr, 0},
    {'t', kAddTab, nullptr, 0},
    {'n', kAddIndent, nullptr, 0},
    {'+', kAdjustPlus, nullptr, 0},
    {'-', kAdjustMinus, nullptr, 0},
    // The divider between stacked buttons (made from a "(-" button).
    {0, kStackedButtonDivider, "STATIC", 0x000A},
};
constexpr int kCommandCount = static_cast<int>(std::size(g_commands));
// Guards the fixed indices below: the divider has to stay the last entry, as the letter search
// stops just before it.
static_assert(kCommandCount == 51);
constexpr int kFirstLineStart = 1, kAnyLineStart = 4, kDividerEntry = 50;

// Indexed directly by kind number, so the names must stay in the order of the kinds.
const char* const kKindNames[kMarkupKindCount] = {
    "BogusCtrl", "NewColumn", "WinStkdBtn", "WinDefStkdBtn", "WinPushBtn", "WinDefPushBtn", "WinDropDownList",
    "OwnerDrawDropDown", "GraphicalDropDown", "GroupName", "BlackRect", "WhiteRect", "GrayRect", "DialogTitle",
    "DialogCaption", "StaticText", "EditText", "Icon", "WinComboBox", "ListBox", "HScrollBar", "VScrollBar",
    "XPosition", "YPosition", "AddSpace", "AddTab", "AddIndent", "AdjustPlus", "AdjustMinus", "WinRadioBtn",
    "WinCheckBox", "UserDrawButton", "GroupBoxBegin", "GroupBoxEnd", "TightPushBtn", "TightDefPushBtn",
    "StackedButtonDivider",
};

// Indexed by parameter number; SetParameter looks names up here without regard to case.
const char* const kParameterNames[kLayoutParameterCount] = {
    "LeftMargin", "TopMargin", "RightMargin", "BottomMargin", "TitleRuleBefore", "TitleRuleAfter",
    "TitleRuleThickness", "ButtonStackLeftMargin", "ButtonStackGutter", "ButtonStackRightMargin",
    "ButtonStackTopMargin", "ButtonStackBetween", "ButtonStackBottomMargin", "GroupBoxLeftMargin",
    "GroupBoxRightMargin", "GroupBoxBottomMargin", "TabAmount", "IndentAmount", "PushButtonDefaultWidth",
    "SortItemsByID", "ExplorerCommonDlg",
};

int g_defaults[kLayoutParameterCount];

// The node and stack limits also keep open_ valid: Run reserves room for more than these counts,
// so adding a node never moves the vectors' storage.
constexpr int kMaxNodes = 90, kMaxStacked = 12, kMaxText = 89, kStops = 10, kRowMarks = 5;

// Node flags.
constexpr DWORD kFlagRight = 1, kFlagCentre = 2, kFlagStretch = 4, kFlagToStack = 8;
// Bits 4 and 5 of the flags hold the font index.
constexpr int kFontShift = 4;

struct Node {
    int command;
    int kind;
    int line;
    // The post value is the blank room after the control, from trailing spaces of its text and
    // from gap items. Finish leaves it free when it stretches or moves the control.
    int x, y, post, width, height;
    WORD id;
    bool hasId;
    // For column stop markers only: the stop's number, and the empty room before the marker that a
    // later shift may use up.
    int stop, slack;
    // Set when text had to be dropped; from then on quoted line breaks no longer make the control
    // taller.
    bool overflow;
    int textLength;
    char text[kMaxText + 1];
    DWORD flags;
    DWORD style;
    int layoutBottom;  // the bottom the line layout counts (0: none)
};

bool HasWindow(const Node& n) { return g_commands[n.command].className != nullptr; }
// Only such nodes reach the template and count for sizes; markers and controls without any extent
// are passed over.
bool IsVisible(const Node& n) { return HasWindow(n) && n.width >= 1 && n.height >= 1; }
int FontOf(const Node& n) { return static_cast<int>((n.flags >> kFontShift) & 3); }

// A rounded multiply-divide of 32 bits; a divisor of 0 counts as 1.
int Scale(int unit, int num, int den) {
    // An omitted denominator is read as 0, so a plain "3" means three whole units.
    if (den == 0) den = 1;
    const long long p = static_cast<long long>(unit) * num;
    long long q = p / den, r = p % den;
    // Halves round away from zero: 13 * 1 / 2 has quotient 6 and remainder 1 and gives 7, while
    // -13 / 2 gives -7.
    if (2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((p < 0) != (den < 0)) ? -1 : 1;
    if (q > 0x7FFFFFFF) q = 0x7FFFFFFF;
    if (q < -0x7FFFFFFF) q = -0x7FFFFFFF;
    return static_cast<int>(q);
}

// Builds a single dialog and is then discarded. The metrics are held by reference and have to
// outlive it.
class Formatter {
public:
    explicit Formatter(const FormatterMetrics& m) : m_(m) {}

    WORD Run(const char* text, size_t length, BuiltDialog* out);

private:
    const FormatterMetrics& m_;
    // The parameters as the markup has set them so far. The layout reads applied_, a copy made by
    // StartLayout, so a parameter line takes effect only when a title or caption item after it
    // starts the layout again.
    int params_[kLayoutParameterCount];
    int applied_[kLayoutParameterCount];
    std::vector<Node> nodes_;
    std::vector<Node> stack_;
    int columns_ = 0;       // stacked-button columns started (0, 1, 2)
    int secondColumnAt_ = 0;  // index in stack_ where column 2 begins
    int stops_[kStops];
    int rows_[kRowMarks];
    bool rowSet_[kRowMarks];
    // The pen position, the line number and the first node of the current line. The allowance is
    // the space above that this line already has; NewNode moves the line down only for what
    // exceeds it.
    int x_ = 0, y_ = 0, line_ = 1, lineFirst_ = 0, allowance_ = 0;
    // Points into nodes_ or stack_, as openStacked_ tells, and is null between controls.
    Node* open_ = nullptr;  // the control that takes text
    bool openStacked_ = false;
    std::string caption_;
    bool hasCaption_ = false;
    int stray_ = 0;
    // The left margin from before the group box, put back when the box ends.
    int savedLeftMargin_ = 0;

    int Char() const { return m_.charWidth; }
    int Line() const { return m_.lineHeight; }
    const MarkupCommand& Cmd(const Node& n) const { return g_commands[n.command]; }

    void StartLayout();
    Node* Previous() { return nodes_.empty() ? nullptr : &nodes_.back(); }
    WORD NewNode(int command, int width, bool haveWidth, int height, bool haveHeight, int offset, WORD id,
                 bool hasId, DWORD flags, Node** made);
    void Measure(Node* n);
    void CloseOpen();
    void EndLine();
    void AddGap(int width);
    void Reflow();
    int LayoutBottomOf(const Node& n) const;
    void FitGroupBoxes();
    WORD ParseItem(const char* text, size_t length, size_t* at);
    WORD Finish(BuiltDialog* out);
    void AppendText(char c);
    void SetParameter(const char* text, size_t length);
    int MeasureText(int font, const char* text, int length) const;
};

int Formatter::MeasureText(int font, const char* text, int length) const {
    // As DrawText measures: the widest line, "&" marks the next character
    // (not drawn) and "&&" draws one.
    int widest = 0;
    std::string line;
    auto flush = [&] {
        // Without a measuring callback every text has width 0, and controls keep their given
        // widths and extras.
        if (m_.MeasureLine) widest = std::max(widest, m_.MeasureLine(m_.context, font, line.data(), static_cast<int>(line.size())));
        line.clear();
    };
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\n') {
            flush();
        } else if (c == '\r') {
            if (i + 1 < length && text[i + 1] == '\n') ++i;
            flush();
        } else if (c == '&') {
            // "Save && &Exit" is therefore measured as "Save & Exit".
            if (i + 1 < length && text[i + 1] == '&') {
                line.push_back('&');
                ++i;
            }
        } else {
            line.push_back(c);
        }
    }
    flush();
    return widest;
}

// Runs at the start and again for a title or caption, which is allowed only while there are no
// nodes, so no placed control is left with old margins. Column stops return to 0 and the row marks
// to unset.
void Formatter::StartLayout() {
    std::memcpy(applied_, params_, sizeof params_);
    std::fill(std::begin(stops_), std::end(stops_), 0);
    std::fill(std::begin(rowSet_), std::end(rowSet_), false);
    x_ = applied_[kLeftMargin];
    y_ = applied_[kTopMargin];
    line_ = 1;
    lineFirst_ = static_cast<int>(nodes_.size());
    // An eighth of a line counts as already present above the first line: 2 pixels for a height of
    // 13.
    allowance_ = Scale(Line(), 1, 8);
}

// The end marker of a group box has no window but carries the bottom of its box. A drop-down
// reports its closed box, since its full height includes the open list. Other nodes without a
// visible window give 0.
int Formatter::LayoutBottomOf(const Node& n) const {
    if (n.kind == kGroupBoxEnd) return n.layoutBottom;
    if (!HasWindow(n) || n.width < 1 || n.height < 1) return 0;
    return n.layoutBottom ? n.layoutBottom : n.y + n.height;
}

// Creates a node at the pen and makes it the open control. Stacked buttons go to stack_ and get
// their place only in Finish; all others go to nodes_. The made pointer is set only on success,
// and a full list is a markup error.
WORD Formatter::NewNode(int command, int width, bool haveWidth, int height, bool haveHeight, int offset, WORD id,
                        bool hasId, DWORD flags, Node** made) {
    const MarkupCommand& c = g_commands[command];
    Node n{};
    n.command = command;
    n.kind = c.kind;
    n.line = line_;
    n.x = x_;
    n.y = y_ + offset + c.verticalOffset;
    n.width = haveWidth ? width : 0;
    // The kind's extra height is added to a given height as well as to the default of one line.
    n.height = c.extraHeight + (haveHeight ? height : Line());
    n.id = id;
    n.hasId = hasId;
    n.flags = flags;
    n.style = c.style;
    const bool stacked = c.kind == kWinStkdBtn || c.kind == kWinDefStkdBtn;
    if (stacked) {
        if (static_cast<int>(stack_.size()) >= kMaxStacked) return kErrMarkup;
        if (n.width == 0) n.width = applied_[kPushButtonDefaultWidth];
        if (columns_ == 0) columns_ = 1;
        stack_.push_back(n);
        open_ = &stack_.back();
        openStacked_ = true;
        *made = open_;
        return 0;
    }
    if (static_cast<int>(nodes_.size()) >= kMaxNodes) return kErrMarkup;
    nodes_.push_back(n);
    Node* p = &nodes_.back();
    // A control that needs more room above than the line has pushes the whole line down, including
    // the controls already on it, so they stay level. With an allowance of 2 and a need of 5
    // everything moves by 3; a later control on the line needing 4 then moves nothing.
    if (c.spaceAbove > allowance_) {
        const int d = c.spaceAbove - allowance_;
        for (size_t i = static_cast<size_t>(lineFirst_); i < nodes_.size(); ++i) {
            nodes_[i].y += d;
            // 0 means that no separate bottom was set, so it must not be shifted into a value.
            if (nodes_[i].layoutBottom) nodes_[i].layoutBottom += d;
        }
        y_ += d;
        allowance_ = c.spaceAbove;
    }
    open_ = p;
    openStacked_ = false;
    *made = p;
    return 0;
}

void Formatter::AppendText(char c) {
    if (!open_) return;
    if (open_->textLength >= kMaxText) {
        open_->overflow = true;
        return;
    }
    open_->text[open_->textLength++] = c;
    open_->text[open_->textLength] = 0;
}

// With a text the width is the larger of the given width and the text plus the kind's extra;
// without one the extra is added to the given width. Trailing blanks are cut from the text and
// become room after the control: 36 pixels with the blanks and 30 without leave a post of 6.
void Formatter::Measure(Node* n) {
    const MarkupCommand& c = Cmd(*n);
    if (n->kind == kHScrollBar || n->kind == kVScrollBar) n->textLength = 0, n->text[0] = 0;
    if (n->textLength == 0) {
        n->width += c.extraWidth;
        n->post = 0;
    } else {
        const int font = FontOf(*n);
        const int full = MeasureText(font, n->text, n->textLength) + c.extraWidth;
        while (n->textLength > 0 && n->text[n->textLength - 1] == ' ') n->text[--n->textLength] = 0;
        const int trimmed = MeasureText(font, n->text, n->textLength) + c.extraWidth;
        n->width = std::max(n->width, trimmed);
        n->post = std::max(0, full - trimmed);
    }
}

void Formatter::CloseOpen() {
    Node* n = open_;
    if (!n) return;
    // Cleared first, so the repeated calls from Run, EndLine and Finish do nothing more for the
    // same control.
    open_ = nullptr;
    if (openStacked_) {
        Measure(n);
        // A stacked button with the text "(-" becomes a divider of 2 pixels' height. Its width of
        // 0 is replaced by the column's width in Finish, which also makes it visible.
        if (std::strcmp(n->text, "(-") == 0) {
            n->command = kDividerEntry;
            n->kind = kStackedButtonDivider;
            n->style = g_commands[kDividerEntry].style;
            n->height = 2;
            n->width = 0;
            n->text[0] = 0;
            n->textLength = 0;
            n->id = kDividerId;
            n->hasId = true;
        }
        return;
    }
    Measure(n);
    x_ = n->x + n->width + n->post;
    if (n->kind == kDialogTitle) {
        // A title brings its own rule below it. The rule belongs to the title's line, so EndLine
        // places the next line beneath it; its width is provisional until Finish knows where the
        // button stack stands.
        Node rule{};
        for (int i = kAnyLineStart; i < kCommandCount; ++i)
            if (g_commands[i].kind == kBlackRect) rule.command = i;
        rule.kind = kBlackRect;
        rule.style = g_commands[rule.command].style;
        rule.line = n->line;
        rule.x = n->x;
        rule.y = n->y + n->height + applied_[kTitleRuleBefore];
        rule.width = n->width;
        rule.height = applied_[kTitleRuleThickness];
        rule.flags = kFlagToStack;
        if (static_cast<int>(nodes_.size()) < kMaxNodes) nodes_.push_back(rule);
    } else if (n->kind == kGroupBoxBegin) {
        // Lines after this one start inside the box until its end item restores the margin.
        savedLeftMargin_ = applied_[kLeftMargin];
        applied_[kLeftMargin] = n->x + applied_[kGroupBoxLeftMargin];
    }
}

// The gap is recorded in the last node as well as in the pen, because Finish computes stretched
// widths and right alignment from the nodes alone. The width may be negative.
void Formatter::AddGap(int width) {
    x_ += width;
    if (Node* p = Previous()) p->post += width;
}

void Formatter::EndLine() {
    CloseOpen();
    // A line that added no nodes takes no height and keeps its number. Comment lines, blank lines
    // and a line of stacked buttons alone therefore leave the next line counted as the first,
    // where the stacked commands still apply.
    if (static_cast<int>(nodes_.size()) > lineFirst_) {
        int next = 0;
        bool any = false;
        for (size_t i = static_cast<size_t>(lineFirst_); i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            // The next line starts below the deepest control, its space below included.
            const int b = LayoutBottomOf(n) + Cmd(n).spaceBelow;
            if (!any || b > next) next = b;
            any = true;
        }
        if (next > 0) {
            y_ = next;
            // The new line has no space above yet, so its first need for some is added in full.
            allowance_ = 0;
        }
        ++line_;
        lineFirst_ = static_cast<int>(nodes_.size());
    }
    x_ = applied_[kLeftMargin];
}

// Moves all lines to agree with the column stops after one has grown. Within a line, shift is the
// distance the following nodes must move right; a stop marker first absorbs it with its slack, so
// a shift of 10 against a slack of 4 moves the marker by 6.
void Formatter::Reflow() {
    for (int pass = 0; pass < 64; ++pass) {
        bool moved = false;
        int shift = 0, line = -1;
        for (Node& n : nodes_) {
            if (n.line != line) shift = 0, line = n.line;
            if (n.kind != kXPosition) {
                n.x += shift;
                continue;
            }
            const int give = std::min(n.slack, shift);
            n.slack -= give;
            shift -= give;
            n.x += shift;
            int& stop = stops_[n.stop];
            // A marker pushed beyond its stop drags the stop along, and lines already passed need
            // another pass.
            if (stop < n.x) {
                stop = n.x;
                moved = true;
            } else if (stop > n.x) {
                // A marker short of its stop jumps to it, and the rest of the line follows. If the
                // stop grew from 50 to 60, a marker at 50 gains 10 of slack and the controls after
                // it move by 10.
                const int gap = stop - n.x;
                n.x = stop;
                n.slack += gap;
                shift += gap;
            }
        }
        // The current line's position moves with its nodes.
        if (line == line_) x_ += shift;
        if (!moved) break;
    }
}

// A group box reaches past what it holds once the columns and the
// stretched controls are settled: a column stop that a later line moved
// right took the box's controls with it, but not the box.
void Formatter::FitGroupBoxes() {
    for (size_t b = 0; b < nodes_.size(); ++b) {
        Node& box = nodes_[b];
        if (box.kind != kGroupBoxBegin) continue;
        int right = 0;
        size_t k = b + 1;
        for (; k < nodes_.size() && nodes_[k].kind != kGroupBoxEnd; ++k)
            if (IsVisible(nodes_[k])) right = std::max(right, nodes_[k].x + nodes_[k].width);
        // The box is only ever widened, and one without an end marker is left as it is.
        if (k < nodes_.size() && right > 0) box.width = std::max(box.width, right + applied_[kGroupBoxRightMargin] - box.x);
    }
}

// Every parameter, vertical ones too, is measured in average character widths plus pixels. With a
// width of 6, "TabAmount = 3/2.1" is 9 + 1 = 10, and "1.5" is one width and 5 pixels, 11, not one
// and a half widths.
void Formatter::SetParameter(const char* text, size_t length) {
    // "\\$" name [blanks] [=] [blanks] number
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string name;
    while (i < length && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) name.push_back(text[i++]);
    while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < length && text[i] == '=') ++i;
    while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < length && text[i] == '-') negative = true, ++i;
    long n = 0, d = 0, px = 0;
    bool digits = false;
    while (i < length && std::isdigit(static_cast<unsigned char>(text[i]))) n = std::min(n * 10 + (text[i++] - '0'), 100000L), digits = true;
    if (i < length && text[i] == '/') {
        ++i;
        while (i < length && std::isdigit(static_cast<unsigned char>(text[i]))) d = std::min(d * 10 + (text[i++] - '0'), 100000L);
    }
    if (i < length && text[i] == '.') {
        ++i;
        while (i < length && std::isdigit(static_cast<unsigned char>(text[i]))) px = std::min(px * 10 + (text[i++] - '0'), 100000L), digits = true;
    }
    // Without any whole or pixel digits the parameter keeps its value; an unknown name is ignored
    // as well.
    if (!digits) return;
    int value = Scale(Char(), static_cast<int>(n), static_cast<int>(d)) + static_cast<int>(px);
    if (negative) value = -value;
    for (int p = 0; p < kLayoutParameterCount; ++p)
        if (strcasecmp(name.c_str(), kParameterNames[p]) == 0) params_[p] = value;
}

// A number of the item syntax: digits, "/" digits, "." digits.
struct Number {
    bool given = false;
    long n = 0, d = 0, px = 0;
    // With a line height of 13, "2/3.4" is 26 / 3 rounded to 9, plus 4 pixels, 13 in all. An
    // absent number yields 0, so callers test the given flag where an explicit 0 differs.
    int Value(int unit) const { return Scale(unit, static_cast<int>(n), static_cast<int>(d)) + static_cast<int>(px); }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The slash and the point are consumed only when a digit follows; otherwise they are left for the
// caller. Each part is capped at 100000, which keeps the later multiplication in range.
Number ReadNumber(const char* text, size_t length, size_t* at) {
    Number r;
    size_t i = *at;
    auto digits = [&](long* v) {
        bool any = false;
        while (i < length && IsDigit(text[i])) *v = std::min(*v * 10 + (text[i++] - '0'), 100000L), any = true;
        return any;
    };
    r.given = digits(&r.n);
    if (i < length && text[i] == '/' && i + 1 < length && IsDigit(text[i + 1])) {
        ++i;
        digits(&r.d);
        r.given = true;
    }
    if (i < length && text[i] == '.' && i + 1 < length && IsDigit(text[i + 1])) {
        ++i;
        digits(&r.px);
        r.given = true;
    }
    *at = i;
    return r;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Reads modifier, width, height after a comma, raise or drop, id, font marks and command letter,
// in this fixed order, and leaves the position after the letter. "\=40,2#12!s" is a stretched
// static text of 40 character widths and 2 lines with id 12 in font 2. Returns 0 or an error that
// ends the build.
WORD Formatter::ParseItem(const char* text, size_t length, size_t* at) {
    size_t i = *at;  // after the backslash
    if (i >= length) return kErrMarkup;  // the text ends inside an item
    // The line end is not consumed, so Run still closes the line.
    if (IsLineEnd(text[i])) return 0;    // nothing made
    // A comment, or a layout parameter.
    if (text[i] == '\\') {
        size_t end = i + 1;
        while (end < length && !IsLineEnd(text[end])) ++end;
        if (i + 1 < length && text[i + 1] == '$') SetParameter(text + i + 2, end - i - 2);
        *at = end;
        return 0;
    }
    DWORD flags = 0;
    bool fixed = false;  // "-": a column stop left where it is
    if (text[i] == '>') {
        flags |= kFlagRight, ++i;
    } else if (text[i] == '~') {
        flags |= kFlagCentre, ++i;
    } else if (text[i] == '=') {
        ++i;
        flags |= kFlagStretch;
        if (i < length && text[i] == '>') flags |= kFlagRight, ++i;
    } else if (text[i] == '-') {
        // The modifier only before "x" (after its number); else the letter.
        size_t j = i + 1;
        while (j < length && (IsDigit(text[j]) || text[j] == '/' || text[j] == '.')) ++j;
        // The minus sign is also a command letter. "\-3x" is the modifier with stop 3, while a
        // minus not leading up to an "x" is read below as the command itself.
        if (j < length && text[j] == 'x') fixed = true, ++i;
    }
    Number width = ReadNumber(text, length, &i);
    Number height;
    if (i < length && text[i] == ',') {
        ++i;
        height = ReadNumber(text, length, &i);
    }
    int offset = 0;
    if (i < length && (text[i] == '^' || text[i] == '_')) {
        const bool up = text[i] == '^';
        ++i;
        const Number o = ReadNumber(text, length, &i);
        // A raise or drop is measured in lines and moves this control only, not the pen: "^1/2" is
        // 7 pixels up at a height of 13.
        offset = up ? -o.Value(Line()) : o.Value(Line());
    }
    WORD id = 0;
    bool hasId = false;
    if (i < length && text[i] == '#') {
        ++i;
        unsigned long v = 0;
        // The hexadecimal form needs a digit after the "x". Otherwise the 0 is read as a decimal
        // id and the "x" remains as the command letter.
        if (i + 1 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < length &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            i += 2;
            while (i < length && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                const char c = text[i++];
                v = (v * 16 + static_cast<unsigned long>(IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10)) & 0xFFFFF;
            }
        } else {
            while (i < length && IsDigit(text[i])) v = std::min(v * 10 + static_cast<unsigned long>(text[i++] - '0'), 0xFFFFFul);
        }
        // The point separates a hexadecimal id from a command letter that is itself a digit:
        // "#0x1F.e" is id 0x1F on an edit control, whereas "#0x1Fe" would take the "e" into the
        // id.
        if (i < length && text[i] == '.') ++i;
        id = static_cast<WORD>(v & 0xFFFF);
        hasId = true;
    }
    if (i < length && text[i] == '!') {
        ++i;
        // One mark selects font 2, two select font 1; without a mark the default font of the
        // metrics applies.
        int font = 2;
        if (i < length && text[i] == '!') font = 1, ++i;
        flags |= static_cast<DWORD>(font) << kFontShift;
    } else {
        flags |= static_cast<DWORD>(m_.defaultFont & 1) << kFontShift;
    }
    if (i >= length) return kErrMarkup;
    const char letter = text[i++];
    int command = 0;
    // Stops before the divider entry, which has no letter of its own.
    for (int c = line_ == 1 ? kFirstLineStart : kAnyLineStart; c < kDividerEntry; ++c)
        if (g_commands[c].letter == letter) {
            command = c;
            break;
        }
    *at = i;
    if (command == 0) return kErrMarkup;

    const int kind = g_commands[command].kind;
    const int w = width.Value(Char());
    const int h = height.Value(Line());
    Node* made = nullptr;
    switch (kind) {
    case kNewColumn:
        // The second column can start only after a stacked button has opened the first; other uses
        // are ignored.
        if (columns_ == 1) {
            columns_ = 2;
            secondColumnAt_ = static_cast<int>(stack_.size());
        }
        return 0;
    case kDialogCaption:
    case kDialogTitle: {
        // A title or caption must be the first item that makes a node, as StartLayout resets the
        // positions. One dialog can thus have a title or a caption, but not both.
        if (!nodes_.empty() || !stack_.empty()) return kErrMarkupRestart;
        StartLayout();
        WORD e = NewNode(command, w, width.given, h, height.given, offset, id, hasId, flags, &made);
        if (e) return e;
        return 0;
    }
    case kAddSpace: AddGap(w ? w : m_.blankWidth); return 0;
    case kAddTab:
    case kAddIndent: {
        // The width was already scaled to pixels, so dividing by the character width recovers the
        // count: "\3t" gives 18 / 6 = 3 tabs. Stop and row numbers below are recovered the same
        // way.
        int count = Char() ? w / Char() : 0;
        if (!width.given) count = 1;
        AddGap(count * applied_[kind == kAddTab ? kTabAmount : kIndentAmount]);
        return 0;
    }
    case kAdjustPlus:
    case kAdjustMinus: {
        const int sign = kind == kAdjustPlus ? 1 : -1;
        AddGap(sign * w);
        // Only what follows on the line moves; controls already placed stay.
        y_ += sign * h;
        return 0;
    }
    case kYPosition: {
        const int n = Char() ? w / Char() : 0;
        if (n < 0 || n >= kRowMarks) return kErrMarkup;
        // The first use of a row mark remembers the pen's height, and later uses return to it, so
        // that blocks of lines can stand side by side.
        if (!rowSet_[n]) {
            rows_[n] = y_;
            rowSet_[n] = true;
        } else {
            y_ = rows_[n];
            // The nodes already on this line are left out of its bottom and can no longer be
            // pushed down. The huge allowance keeps controls from moving away from the remembered
            // row because of their space above.
            lineFirst_ = static_cast<int>(nodes_.size());
            allowance_ = 32767;
        }
        return 0;
    }
    case kXPosition: {
        const int n = Char() ? w / Char() : 0;
        if (n < 0 || n >= kStops) return kErrMarkup;
        int slack = 0;
        // Three cases. With the minus modifier the pen goes to the stop even if that is backwards.
        // Short of the stop, it jumps there and the distance becomes slack: pen 40 and stop 50
        // leave 10. Past the stop, the stop moves out to the pen and the earlier lines are
        // reflowed.
        if (fixed) {
            x_ = stops_[n];
        } else if (x_ < stops_[n]) {
            slack = stops_[n] - x_;
            x_ = stops_[n];
        } else if (x_ > stops_[n]) {
            stops_[n] = x_;
            Reflow();
            // Reflow may have pushed the stop further than the pen.
            x_ = std::max(x_, stops_[n]);
        }
        WORD e = NewNode(command, 0, true, 0, height.given, 0, 0, false, flags, &made);
        if (e) return e;
        // The marker stays in the node list so that later reflows can move this line.
        made->x = x_;
        made->y = y_;
        made->stop = n;
        made->slack = slack;
        made->height = 0;
        return 0;
    }
    case kGroupBoxEnd: {
        WORD e = NewNode(command, 0, true, 0, false, 0, 0, false, flags, &made);
        if (e) return e;
        made->height = 0;
        int right = 0, bottom = 0;
        int begin = -1;
        // Searches back from the node before the new marker for the nearest box start.
        for (int k = static_cast<int>(nodes_.size()) - 2; k >= 0; --k)
            if (nodes_[static_cast<size_t>(k)].kind == kGroupBoxBegin) {
                begin = k;
                break;
            }
        if (begin < 0) {
            made->layoutBottom = 0;
            return 0;
        }
        for (size_t k = static_cast<size_t>(begin) + 1; k + 1 < nodes_.size(); ++k) {
            const Node& n = nodes_[k];
            if (!IsVisible(n)) continue;
            right = std::max(right, n.x + n.width);
            bottom = std::max(bottom, LayoutBottomOf(n) + Cmd(n).spaceBelow);
        }
        Node& box = nodes_[static_cast<size_t>(begin)];
        const int inner = bottom + applied_[kGroupBoxBottomMargin];
        // Width and height given for the box, or the width of its caption, act as minimums; the
        // content can only enlarge them.
        box.width = std::max(box.width, right + applied_[kGroupBoxRightMargin] - box.x);
        box.height = std::max(box.height, inner - box.y);
        applied_[kLeftMargin] = savedLeftMargin_;
        x_ = box.x + box.width;
        made->x = x_;
        // The box node usually belongs to an earlier line, so the marker carries the bottom into
        // the line being closed here.
        made->layoutBottom = std::max(inner, box.y + box.height);
        // The end marker takes no text: blanks after it become a gap instead.
        open_ = nullptr;
        return 0;
    }
    default: break;
    }
    if (kind == kBogusCtrl) return kErrMarkup;
    int ww = w;
    bool haveW = width.given;
    int hh = h;
    bool haveH = height.given;
    // Default widths for controls that mostly have no text to be measured: 6 blanks for an edit
    // control, 12 zeros for a list box, and 32 by 32 pixels for a user-drawn button.
    if (kind == kEditText && ww == 0) ww = 6 * m_.blankWidth, haveW = true;
    if (kind == kListBox && ww == 0) ww = 12 * m_.zeroWidth, haveW = true;
    if (kind == kUserDrawButton) {
        if (ww == 0) ww = 32, haveW = true;
        if (!haveH) hh = 32, haveH = true;
    }
    int listRows = 0;
    // The height in the template covers the open list too. Without a given height and with lines
    // of 13 pixels it is 5 * 13 + 13 + 2 = 80.
    if (kind == kWinDropDownList || kind == kOwnerDrawDropDown || kind == kWinComboBox) {
        // The open list, then the closed box above it.
        hh = (haveH ? hh : 5 * Line()) + Line() + 2;
        haveH = true;
    } else if (kind == kGraphicalDropDown) {
        // The given height is turned back into a number of rows, as the rows of this list are
        // taller than a text line. At 13 pixels a row is ((39 / 2) - 4) | 1 = 15, so the default 5
        // rows give 75 + 1 + 14 = 90.
        listRows = Line() ? hh / Line() : 0;
        if (!haveH || listRows < 1) listRows = 5;
        hh = listRows * (((3 * Line() / 2) - 4) | 1) + 1 + ((Line() | 1) + 1);
        haveH = true;
    }
    WORD e = NewNode(command, ww, haveW, hh, haveH, offset, id, hasId, flags, &made);
    if (e) return e;
    if (openStacked_) return 0;
    const MarkupCommand& c = g_commands[command];
    if (kind == kWinDropDownList || kind == kOwnerDrawDropDown || kind == kWinComboBox) {
        made->height = hh;  // the extra height belongs to the closed box only
        // The following line is placed below the closed box; the open list is allowed to cover it.
        made->layoutBottom = made->y + c.extraHeight + Line();
    } else if (kind == kGraphicalDropDown) {
        made->height = hh;
        made->layoutBottom = made->y + ((c.extraHeight + Line()) | 1);
    } else if (kind == kListBox && (c.style & LBS_OWNERDRAWFIXED) && Line() > 0) {
        // One more pixel for each text line of an owner-drawn list: 65 pixels at a line height of
        // 13 become 70.
        made->height += made->height / Line();
    }
    if (kind == kStaticText || kind == kGroupName) {
        // The low seven style bits are replaced by the alignment. A plain ">" is not handled here,
        // since Finish moves the control itself.
        if ((flags & kFlagStretch) && (flags & kFlagRight)) made->style = (made->style & ~0x7Fu) | SS_RIGHT;
        else if (flags & kFlagCentre) made->style = (made->style & ~0x7Fu) | SS_CENTER;
    }
    return 0;
}

// Writes the template and placement bytes.
struct Writer {
    std::vector<BYTE> b;
    // Low byte first, as the template format requires, whatever the alignment of the buffer.
    void Word(WORD w) {
        b.push_back(static_cast<BYTE>(w & 0xFF));
        b.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const char* s, size_t n) {
        // Code page 1252 byte by byte into UTF-16 (its 0x80-0x9F characters by
        // their Unicode values).
        static const WORD k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
        for (size_t i = 0; i < n; ++i) {
            const BYTE c = static_cast<BYTE>(s[i]);
            Word(c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c);
        }
        // An empty text still writes its terminating zero word.
        Word(0);
    }
    void Text(const char* s) { Text(s, std::strlen(s)); }
    void Align() {
        while (b.size() % 4) b.push_back(0);
    }
};

// Pixels to dialog units, with measured being the pixel size of the given units: 60 pixels, where
// 128 units measure 192, are 40 units. Fractions are dropped and the result is kept within 16
// bits.
short ToUnits(int pixels, int units, int measured) {
    if (measured <= 0) return 0;
    long long v = static_cast<long long>(pixels) * units / measured;
    return static_cast<short>(std::clamp<long long>(v, -32768, 32767));
}

// The steps depend on each other: final widths and positions in the lines first, then the group
// boxes around them, then the button stack beside them, then ids and order, and the client size
// last before the bytes are written.
WORD Formatter::Finish(BuiltDialog* out) {
    CloseOpen();
    bool anyVisible = false;
    for (const Node& n : nodes_) anyVisible |= IsVisible(n);
    for (const Node& n : stack_) anyVisible |= IsVisible(n);
    if (!anyVisible) return kErrMarkup;

    // Stretching and right alignment against the next node of the line.
    for (int pass = 0; pass < 100; ++pass) {
        bool moved = false;
        // Only neighbours on the same line count, so the last node of a line never stretches or
        // moves. Moving one node changes the room of the node before it, hence the repeated
        // passes.
        for (size_t i = 0; i + 1 < nodes_.size(); ++i) {
            Node& n = nodes_[i];
            const Node& next = nodes_[i + 1];
            if (next.line != n.line) continue;
            if (n.flags & (kFlagStretch | kFlagCentre)) {
                // A centred control is stretched as well; its text is centred by its style.
                n.width = next.x - n.x - n.post;
            } else if (n.flags & kFlagRight) {
                const int x = next.x - n.width - n.post;
                if (x != n.x) n.x = x, moved = true;
            }
        }
        if (!moved) break;
    }

    FitGroupBoxes();

    // The button stack.
    const int gap = applied_[kButtonStackLeftMargin];
    // Buttons from this index on form the second column. Both columns start at the same top
    // margin.
    const size_t split = columns_ == 2 ? static_cast<size_t>(secondColumnAt_) : stack_.size();
    int colWidth[2] = {0, 0};
    int colBottom[2] = {applied_[kButtonStackTopMargin], applied_[kButtonStackTopMargin]};
    for (size_t k = 0; k < stack_.size(); ++k) {
        Node& b = stack_[k];
        const int c = k < split ? 0 : 1;
        colWidth[c] = std::max(colWidth[c], b.width);
        b.y = colBottom[c];
        colBottom[c] += b.height + applied_[kButtonStackBetween];
    }
    int besideRight = 0, allRight = 0;
    const int stackBottom = colBottom[0] + applied_[kButtonStackBottomMargin];
    for (const Node& n : nodes_) {
        if (!IsVisible(n) || (n.flags & kFlagToStack)) continue;
        allRight = std::max(allRight, n.x + n.width);
        // Only controls that begin above the end of the first column have to stay clear of the
        // stack; lower ones may reach beneath it. The title rule is excluded because its width
        // follows from the stack's position.
        if (n.y <= stackBottom) besideRight = std::max(besideRight, n.x + n.width);
    }
    int stackX = (stack_.empty() ? allRight : besideRight) + gap;
    const int stackWidth = colWidth[0] + (split < stack_.size() ? gap + colWidth[1] : 0);
    // When lower content reaches further right, the stack is aligned with that edge. With content
    // beside it up to 200, a gap of 10 and a stack width of 60, it would stand at 210; content
    // reaching 300 moves it to 240.
    if (!stack_.empty() && stackX + stackWidth < allRight) stackX = allRight - stackWidth;
    for (Node& n : nodes_)
        if (n.flags & kFlagToStack) {
            // The title rule ends one gap before the stack, or at the right edge of the content
            // when there is no stack.
            n.width = stackX - n.x - gap;
            break;
        }
    for (size_t k = 0; k < stack_.size(); ++k) {
        Node& b = stack_[k];
        const int c = k < split ? 0 : 1;
        // All buttons and dividers of a column share its greatest width.
        b.width = colWidth[c];
        b.x = c == 0 ? stackX : stackX + colWidth[0] + gap;
    }
    // The stacked buttons come first in the template, and so in the tab order, unless the sort by
    // id changes it.
    nodes_.insert(nodes_.begin(), stack_.begin(), stack_.end());

    // Ids for the controls without one.
    bool used[kMaxNodes] = {};
    // Explicit ids are collected first, so the automatic ones, counted up from 1, cannot collide
    // with them wherever they stand in the markup. When the numbers run out the id is 0, which the
    // template receives as 0xFFFF.
    for (const Node& n : nodes_)
        if (n.hasId && (n.id & kIdMask) < kMaxNodes) used[n.id & kIdMask] = true;
    int free = 1;
    for (Node& n : nodes_) {
        if (!IsVisible(n) || n.hasId) continue;
        while (free < kMaxNodes && used[free]) ++free;
        n.id = static_cast<WORD>(free < kMaxNodes ? free++ : 0);
        n.hasId = true;
    }
    // A stable sort, so controls with equal ids keep the order of the markup.
    if (applied_[kSortItemsByID])
        std::stable_sort(nodes_.begin(), nodes_.end(),
                         [](const Node& a, const Node& b) { return (a.id & kIdMask) < (b.id & kIdMask); });

    // The client size.
    int right = 0, bottom = 0;
    for (const Node& n : nodes_) {
        if (!IsVisible(n)) continue;
        right = std::max(right, n.x + n.width);
        // Drop-downs count with their closed box here too, so the open list does not enlarge the
        // dialog.
        bottom = std::max(bottom, n.layoutBottom && n.kind != kGroupBoxEnd ? n.layoutBottom : n.y + n.height);
    }
    // No window is larger than its 16-bit coordinates reach.
    out->clientWidth = std::clamp(right + applied_[kRightMargin], 0, 32767);
    out->clientHeight = std::clamp(bottom + applied_[kBottomMargin], 0, 32767);

    Writer w;
    // A caption item with no text still gives the caption style. A nonzero ExplorerCommonDlg
    // overrides both.
    DWORD style = caption_.empty() && !hasCaption_ ? kFrameStyle : kCaptionStyle;
    if (applied_[kExplorerCommonDlg]) style = kChildStyle;
    w.Dword(style | DS_SETFONT);
    w.Dword(0);
    int items = 0;
    // The count must use the same test as the loop that writes the items, or the dialog manager
    // would misread the template. Controls with the parent bit in their id are left out of both
    // and appear only in the placement table.
    for (const Node& n : nodes_)
        if (IsVisible(n) && !(n.id & kIdOfParent)) ++items;
    w.Word(static_cast<WORD>(items));
    // Position and size stay 0 in the template; the size is returned in clientWidth and
    // clientHeight.
    for (int k = 0; k < 4; ++k) w.Word(0);
    w.Word(0);  // no menu
    w.Text("QuboDlgCls");
    w.Text(caption_.c_str());
    w.Word(m_.pointSize);
    w.Text(m_.faceName);
    for (const Node& n : nodes_) {
        if (!IsVisible(n) || (n.id & kIdOfParent)) continue;
        // Each item header has to start on a 4-byte boundary.
        w.Align();
        w.Dword(n.style | WS_CHILD | WS_VISIBLE);
        w.Dword(0);
        w.Word(static_cast<WORD>(ToUnits(n.x, 128, m_.unitsWidth)));
        w.Word(static_cast<WORD>(ToUnits(n.y, 32, m_.unitsHeight)));
        w.Word(static_cast<WORD>(ToUnits(n.width, 128, m_.unitsWidth)));
        w.Word(static_cast<WORD>(ToUnits(n.height, 32, m_.unitsHeight)));
        const WORD id = n.id & kIdMask;
        w.Word(id ? id : 0xFFFF);
        w.Text(Cmd(n).className);
        w.Text(n.text, static_cast<size_t>(n.textLength));
        w.Word(0);  // no creation data
    }
    w.Align();
    // From this offset on, each visible control has six 32-bit values: the full id with its flag
    // bits, x, y, width, height in pixels, and the font index. A record of zeros ends the table.
    const DWORD placements = static_cast<DWORD>(w.b.size());
    for (const Node& n : nodes_) {
        if (!IsVisible(n)) continue;
        w.Dword(n.id);
        w.Dword(static_cast<DWORD>(n.x));
        w.Dword(static_cast<DWORD>(n.y));
        w.Dword(static_cast<DWORD>(n.width));
        w.Dword(static_cast<DWORD>(n.height));
        w.Dword(static_cast<DWORD>(FontOf(n)));
    }
    for (int k = 0; k < 6; ++k) w.Dword(0);
    // The block passes to the caller, who releases it with FreeBuiltDialog.
    out->bytes = static_cast<BYTE*>(std::malloc(w.b.size()));
    if (!out->bytes) return 2;
    std::memcpy(out->bytes, w.b.data(), w.b.size());
    out->size = static_cast<DWORD>(w.b.size());
    out->placementOffset = placements;
    out->strayCharacters = stray_;
    return 0;
}

WORD Formatter::Run(const char* text, size_t length, BuiltDialog* out) {
    std::memcpy(params_, g_defaults, sizeof params_);
    // open_ and the pointers returned by NewNode refer into these vectors, so their storage must
    // not move while the markup is read.
    nodes_.reserve(kMaxNodes + 1);
    stack_.reserve(kMaxStacked + 1);
    StartLayout();
    size_t i = 0;
    while (i < length) {
        const char c = text[i];
        if (c == '\\') {
            // The previous control must be measured before the next item is read, because its
            // width sets the pen position for the new one.
            CloseOpen();
            ++i;
            const WORD e = ParseItem(text, length, &i);
            if (e) return e;
            continue;
        }
        if (IsLineEnd(c)) {
            EndLine();
            i += (c == '\r' && i + 1 < length && text[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        // Within quotes, backslashes and line ends belong to the text and a doubled quote stands
        // for one. A line end there adds a line to the control's height but does not end the
        // layout line.
        if (c == '"') {
            ++i;
            while (i < length) {
                if (text[i] == '"') {
                    if (i + 1 < length && text[i + 1] == '"') {
                        AppendText('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (IsLineEnd(text[i])) {
                    i += (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ? 2 : 1;
                    if (open_ && !open_->overflow) {
                        AppendText('\n');
                        open_->height += Line();
                        if (open_->layoutBottom) open_->layoutBottom += Line();
                    }
                    continue;
                }
                if (open_) AppendText(text[i]);
                ++i;
            }
            continue;
        }
        // Unquoted characters belong to the open control, leading and trailing blanks included.
        // With none open, a blank widens the gap after the last node.
        if (open_) {
            AppendText(c);
        } else if (c == ' ') {
            AddGap(m_.blankWidth);
        } else {
            ++stray_;
            MessageBoxA(0, "Attempting to bump postSpace of previous node.", "Plexa Dialog Formatter",
                        MB_OK | MB_ICONHAND);
        }
        ++i;
    }
    CloseOpen();
    // The caption makes no window; its text goes into the template's title.
    for (const Node& n : nodes_)
        if (n.kind == kDialogCaption) caption_.assign(n.text, static_cast<size_t>(n.textLength)), hasCaption_ = true;
    return Finish(out);
}

}  // namespace

MarkupCommandTable GetMarkupCommandTable() { return {g_commands, kFirstLineStart, kAnyLineStart, kCommandCount}; }

const char* MarkupKindName(int kind) {
    return kind >= 0 && kind < kMarkupKindCount ? kKindNames[kind] : "";
}

const char* LayoutParameterName(int index) {
    return index >= 0 && index < kLayoutParameterCount ? kParameterNames[index] : "";
}

int LayoutParameterDefault(int index) {
    return index >= 0 && index < kLayoutParameterCount ? g_defaults[index] : 0;
}

// The defaults must hold one value for each parameter, and the metrics one row for each kind.
// Commands of the same kind receive the same five values.
void SetFormatterLayoutValues(const int* defaults, const int (*kindMetrics)[5]) {
    std::memcpy(g_defaults, defaults, sizeof g_defaults);
    for (MarkupCommand& c : g_commands) {
        const int* k = kindMetrics[c.kind];
        c.extraWidth = k[0];
        c.extraHeight = k[1];
        c.verticalOffset = k[2];
        c.spaceAbove = k[3];
        c.spaceBelow = k[4];
    }
}

// The record is cleared, so a second call has nothing left to free.
void FreeBuiltDialog(BuiltDialog* built) {
    if (!built) return;
    std::free(built->bytes);
    *built = BuiltDialog{};
}

// The length up to the last newline, without it; whatever follows it is dropped. "ab\ncd" gives 2,
// and a text without a newline gives 0.
size_t MarkupLength(const char* text, size_t length) {
    while (length > 0 && text[length - 1] != '\n') --length;
    return length > 0 ? length - 1 : 0;
}

// Returns 2 for a null result record or before the formatter is ready. The record is emptied
// first, so its byte pointer is null after any failure. A null markup is treated as empty and
// fails because no control is visible.
WORD BuildDialogTemplate(const char* markup, size_t length, BuiltDialog* out) {
    if (!out) return 2;
    *out = BuiltDialog{};
    if (!IsDialogFormatterReady()) return 2;
    Formatter f(CurrentFormatterMetrics());
    return f.Run(markup ? markup : "", markup ? length : 0, out);
}

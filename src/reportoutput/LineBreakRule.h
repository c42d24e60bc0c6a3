#pragma once
// Where a wrapped report text may break. A line breaks at the last character that fits
// its width, except inside what a reader takes as one token: a figure (digits with their
// commas and points, a sign before them, 円 after them), a date text such as "4/5(4,5)",
// an ASCII word, and a closing mark or an opening one and its neighbour. There the break
// falls before the token instead. Full-width figures and signs ("１２，３４５円", "－") are
// read as their half-width forms (HalfWidth). A figure that begins a line (after its opening
// marks, "「△１，０００円") and alone is wider than the line stays whole (it is drawn
// smaller) as long as it is read so, except a date text whose months go on past the line
// ("4/5(4,5,6,7,8,9,10,11,12,1,2,3)"): it breaks after the last comma between months that
// fits. A figure too long to be read drawn smaller ("（１２，３４５，６７８，９０１円）" in a
// narrow cell) breaks after the last comma of its digits that fits, its opening marks on the
// first line. Any other token that alone is too wide breaks at the width. A closing mark never
// begins a line, not even there: the marks after such a break stay on its line, which is
// then drawn a little smaller, as a figure alone is.
//
// Pure functions on the text, no measuring: the page renderer tells how many characters
// fit and takes the length of the line from here. Every function looks only at the
// characters around the break it decides, so splitting a text stays linear in its length.

#include <QStringView>

#include <limits>

namespace LineBreakRule {

/// True when a line may break between the characters at i_pos - 1 and i_pos; true at
/// the text's start and end.
bool MayBreakAt(QStringView i_text, qsizetype i_pos);

/// The length of the next line of i_text when its first i_fit characters fit the width
/// (1 <= i_fit) and its first i_readableFit characters (at least i_fit) fit the width a line
/// may have where it is drawn as small as can still be read: i_fit itself when the text ends
/// there or a break may fall there; else the start of the token that the width cuts, when
/// that token does not begin the line; else, when the cut falls inside a figure that begins
/// the line (after its opening marks only), the length up to the last comma between months of
/// a date text that fits; else, for a figure that with its closing marks is longer than
/// i_readableFit, the length up to the last comma of its digits within i_fit (its first comma
/// where none is), else the figure's whole length; else i_fit. A figure inside a longer token
/// that begins the line is not cut either: the line ends before it. In a token that begins the
/// line, the closing marks right after the break are taken into the line. Without
/// i_readableFit a figure is never too long to stand whole.
qsizetype LineLength(QStringView i_text, qsizetype i_fit,
                     qsizetype i_readableFit = std::numeric_limits<qsizetype>::max());

/// True when the line is one figure or date text with no break inside, with the marks that
/// open and close it: such a line is drawn smaller when it is wider than its cell, never cut.
bool IsWholeFigure(QStringView i_line);

} // namespace LineBreakRule

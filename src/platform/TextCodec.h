#pragma once
// Text of the program's files (backup and data files, CSV output) in CP932, the Windows
// form of Shift_JIS, through the C library's iconv "CP932": "～" U+FF5E is 81 60, "－"
// U+FF0D 81 7C, "①" 87 40, "髙" FB FC. Nothing is ever replaced by "?": a character that
// has no CP932 form, or a byte sequence that is no CP932 character, is reported with its
// place, and the caller decides. Lines of these files end with CR LF; no byte-order mark.

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace TextCodec {

/// The line end of the program's text files.
inline constexpr QStringView CrLf = u"\r\n";

/// How faithfully CP932 must give a text back.
enum class Fidelity {
    /// Every character reads back as itself.
    Exact,
    /// As Exact, and also the seven characters that CP932 holds under the same JIS code
    /// but reads back in their Windows form (what input methods outside Windows type):
    /// "〜" U+301C as "～" U+FF5E, "−" U+2212 as "－" U+FF0D, "‖" U+2016 as "∥" U+2225,
    /// "¢" "£" "¬" as "￠" "￡" "￢", "—" U+2014 as "―" U+2015. Not "¥" U+00A5 nor "‾"
    /// U+203E, which CP932 would read back as "\" and "~".
    SameJisCharacter,
};

/// Where a conversion stopped.
struct Fault {
    bool decoding = false;
    /// Encoding: index of the UTF-16 unit in the text; decoding: offset of the byte.
    qsizetype position = -1;
    /// Encoding: the code point without a CP932 form (a surrogate pair as one code point);
    /// decoding: the byte that begins the sequence that is no CP932 character.
    char32_t character = 0;
    /// "U+301C "〜" at character 17" or "byte 0x81 at offset 5".
    QString toString() const;
};

/// CP932 bytes of the text; nullopt, with the fault when asked, at the first character
/// that has no CP932 form or reads back other than the fidelity allows.
std::optional<QByteArray> encodeCp932(QStringView text, Fidelity fidelity = Fidelity::Exact,
                                      Fault* fault = nullptr);
/// The same bytes written at `to`, which has room for two bytes a UTF-16 unit: the end of
/// what was written, or nullptr, with the fault when asked, at the first character refused
/// (the bytes before it written). For writers that fill a block of their own.
char* encodeCp932Into(char* to, QStringView text, Fidelity fidelity = Fidelity::Exact,
                      Fault* fault = nullptr);
/// The text of CP932 bytes; nullopt, with the fault when asked, at the first byte sequence
/// that is no CP932 character (a lead byte without its trail byte at the end included).
std::optional<QString> decodeCp932(QByteArrayView bytes, Fault* fault = nullptr);
/// Index of the first character of the text that encodeCp932 would refuse, or -1.
/// Cheap: a table lookup per character that is not ASCII.
qsizetype firstUnencodable(QStringView text, Fidelity fidelity = Fidelity::Exact);
/// The first character of the text that encodeCp932 would refuse, with its place (a fault
/// of encoding); nullopt when the whole text can be written. A surrogate pair is one
/// character, given as its code point; a surrogate without its partner is refused as itself.
/// As cheap as firstUnencodable: for checking what a user typed before it is stored.
std::optional<Fault> firstUnencodableCharacter(QStringView text, Fidelity fidelity = Fidelity::Exact);

/// A character as a message shows it: "「𠮷」（U+20BB7）"; a surrogate without its partner
/// by its code alone: "（U+D842）".
QString characterText(char32_t character);
/// True for a character that stands for a broken one: a surrogate without its partner, or
/// U+FFFD, which takes the place of a character lost before (the database keeps a lone
/// surrogate as U+FFFD).
bool isBrokenCharacter(char32_t character);
/// What a text holds that a CP932 file cannot, as a message says it: "ファイルの文字コード
/// （Shift_JIS）で書けない文字「𠮷」（U+20BB7）", or for a broken character "壊れた文字
/// （U+FFFD）".
QString unwritableCharacterText(char32_t character);

/// The lines, each followed by CR LF.
QString crLfLines(const QStringList& lines);

} // namespace TextCodec

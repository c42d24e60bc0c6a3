#pragma once
// The application and screen services the windows rely on: the program folder, the
// program's version numbers, event pumping, the previous-instance test, and the
// conversion between twips (window places and sizes) and pixels. 15 twips make one
// pixel at 96 DPI; the primary screen's logical DPI scales it, separately for x and y.
// All functions are to be called from the main thread only.

#include <QString>

#include <cstdint>

class QFont;
class QRect;
class QWidget;

namespace Forms {

/// The folder of the program's executable, without trailing "/".
QString ProgramFolder();

/// The program's version numbers (plain decimals); defined once in Forms.cpp.
int Major();
int Minor();
int Revision();

/// True when another running instance of the program holds the instance lock. The first
/// call takes the lock for this process (in the program folder, or in the user's runtime
/// folder when the program folder is not writable) and keeps it until the process ends.
bool PrevInstance();

/// Runs the pending window events once, then returns.
void DoEvents();

/// Twips per pixel of the primary screen (15 at 96 DPI); 15 without a screen.
double TwipsPerPixelX();
double TwipsPerPixelY();
/// Pixels to twips, rounded to whole twips.
int32_t PixelsToTwipsX(int i_inPixels);
int32_t PixelsToTwipsY(int i_inPixels);
/// Twips to pixels, rounded to the nearest pixel.
int TwipsToPixelsX(int32_t i_loTwips);
int TwipsToPixelsY(int32_t i_loTwips);
/// A rectangle given in twips (left, top, width, height) as pixels.
QRect TwipsRect(int32_t i_loLeft, int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight);
/// Places a control by its layout in twips (relative to its parent's client area).
void PlaceTwips(QWidget* i_obWidget, int32_t i_loLeft, int32_t i_loTop, int32_t i_loWidth,
                int32_t i_loHeight);

/// The primary screen's full width and height in twips (whole twips; 0 without a screen).
int32_t ScreenWidth();
int32_t ScreenHeight();

/// A font as the windows name it: face, size in points, bold. Japanese face names map to
/// installed fonts through the substitutions of JapaneseFonts.
QFont MakeFont(const QString& i_rstName, double i_snSize, bool i_blBold);

} // namespace Forms

// The application control block: the program-wide record that the library
// exports as data. The core keeps its module handles, the settings read from
// the initialisation file, the international values and the text fields here;
// the other subsystems add their own fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

constexpr int kAppTextFieldCount = 87;  // text fields 0 to 86; 87 is the end marker

struct AppControlBlock {
    // The application object opens the block: its main interface's vtable
    // pointer and its object header (written when the object is made), then
    // its own fields.
    const void* ApplicationInterface;
    uintptr_t ApplicationHeader[10];
    void* FirstDocument;         // main interface of the first document object, or null
    void* ServerClassObject;     // the registered class object of an embedding copy, or null
    void* MessageFilter;         // the installed message filter, or null
    WORD ApplicationLockCount;   // external locks

    // Modules.
    HINSTANCE ProgramInstance;  // module whose file gives the program folder
    HINSTANCE PrevInstance;
    HMODULE ResourceModule;     // the executable: the program's resource module
    HMODULE EditionLibrary;     // the edition resource library, 0 when none
    char PlatformKind;          // 'n' Windows NT, 'x' Windows 95, 'd' Win32s
    WORD StencilServerMode;     // running as a stencil server

    // The packed block that holds every text field.
    HGLOBAL AppStringsHandle;
    WORD AppStringsSize;        // bytes allocated
    char* AppStringsBase;

    // The text fields, in the order they are packed in the block.
    char* EffFaceDialogLabel;  // effective dialog label face
    char* FaceDialogLabel;
    char* EffFaceToolbar;  // effective toolbar face
    char* FaceToolbar;
    char* EffFaceStatusBar;  // effective status bar face
    char* FaceStatusBar;
    char* EffFaceRuler;  // effective ruler face
    char* FaceRuler;
    char* EffFaceMasterIconAndName;  // effective master icon face
    char* FaceMasterIconAndName;
    char* EffFaceMasterNameOnly;  // effective master name face
    char* FaceMasterNameOnly;
    char* EffFaceFormgrid;  // effective Formgrid face
    char* FaceFormgrid;
    char* EffFaceTip;  // effective tip face
    char* FaceTip;
    char* EffFacePIPCaption;  // effective caption face
    char* FacePIPCaption;
    char* LastFile1;
    char* LastFile2;
    char* LastFile3;
    char* LastFile4;
    char* TemplatePath;
    char* StencilPath;
    char* FiltersPath32;
    char* AddonsPath;
    char* StartUpPath;
    char* DrawingsPath;
    char* HelpPath;
    char* LastTemplate;
    char* LastStencil;
    char* EffDefaultFontName;  // effective default face
    char* DefaultFontName;
    char* EffIMEDefaultFontName;  // effective IME face
    char* IMEDefaultFontName;
    char* ImportFilters[11];  // the import filter entries (35 to 45)
    char* ExportFilters[10];  // the export filter entries (46 to 55)
    char* QuickTourPath;
    char* FilterLibrary32;
    char* UserName;
    char* GengoData1;
    char* GengoData2;
    char* SpellLibraryPath;
    char* MainDictionaryPath;
    char* DrawingsFolder;  // the resolved drawings folder (63)
    char* TextField64;  // set and read by other subsystems
    char* IntlAMDesignator;
    char* IntlPMDesignator;
    char* IntlShortDate;
    char* IntlLongDate;
    char* IntlCurrency;
    char* StencilServerFile;  // the stencil-server file path (70)
    char* AltFilterINIFile;
    char* AltFilterINIFileExportSect;
    char* AltFilterINIFileImportSect;
    char* TextField74;  // set and read by other subsystems
    char* InPlaceWidth;
    char* InPlaceHeight;
    char* Default3LegConnectorFile;
    char* Default3LegConnectorName;
    char* Default5LegConnectorFile;
    char* Default5LegConnectorName;
    char* TextField81;
    char* TextField82;
    char* TextField83;
    char* CustomMenusFile;
    char* CustomToolbarsFile;
    char* Ole1ServerPath;  // the server of the OLE 1 class being worked with (86)
    char* AppStringsEnd;  // end marker: always the final NUL of the packed texts (87)

    // Settings with numeric values, by section.
    // [application]
    DWORD INIShowAll;
    WORD ToolbarStyle;
    DWORD ToolbarColorButtons;
    DWORD ToolbarLargeButtons;
    DWORD ToolbarShowToolTips;
    WORD StatusDisplay;
    WORD GridNonPage;
    WORD PageBorderDisplay;
    DWORD StencilIconsAsButtons;
    WORD DragBitmap;
    WORD TextAutoZoom;
    WORD TextAutoZoomFontSize;
    WORD ZoomMode;
    WORD SnapRulerX;
    WORD SnapRulerY;
    WORD SnapGridX;
    WORD SnapGridY;
    WORD SnapGuideX;
    WORD SnapGuideY;
    WORD SnapPointX;
    WORD SnapPointY;
    DWORD UseRGBForPatternLines;
    WORD UseRGBForUIColors;
    WORD UseRGBForDocumentColors;
    WORD MaxDigitsLeftOfDecimal;
    WORD MeasurementFlags_Dlgs;
    WORD MeasurementFlags_StatBar;
    WORD MeasurementFlags_SheetForm;
    WORD MeasurementFlags_SheetVal;
    WORD MeasurementDigits_Dlgs;
    WORD MeasurementDigits_StatBar;
    WORD MeasurementDigits_SheetForm;
    WORD MeasurementDigits_SheetVal;
    WORD MouseDetectDrag;
    WORD MouseDetectCreate;
    WORD MousePauseTime;
    WORD FrameState;
    DWORD FramePosition[4];
    WORD TileStencilWindowWidth;
    WORD IconsAndNamesGridWidth;
    WORD IconsAndNamesGridHeight;
    WORD IconsOnlyGridWidth;
    WORD IconsOnlyGridHeight;
    DWORD StencilHomeBorder[2];
    DWORD StencilAutoArrange;
    DWORD SingleInstanceFileOpen;
    WORD LinesAndTextPrintBlack;
    DWORD AlreadyRanQuickTour;
    DWORD OpenStencilsReadWrite;
    WORD ReallyEmptyDoc;
    WORD FPEAlertCount;
    DWORD TextBaselineAlignment;
    WORD LoopLimit;
    WORD BlastFlag;
    WORD DelayCopyright;
    WORD TextEditBorderWidth;
    WORD UpdateIconBorderOnly;
    WORD NetFlags;
    DWORD Dialog3D;
    DWORD IsMultiByteAware;
    WORD FormatToDisk;
    WORD FormatToClipboard;
    WORD StretchBltMode;
    WORD INIFileForFilters;
    DWORD OLESizeIncludeBlackBits;
    DWORD PassOldCLSID;
    DWORD StopCircularLinks;
    DWORD EditInPlaceOnInsertObject;
    DWORD OLEUpdateDelay;
    DWORD RegistrationFlags;
    DWORD PromptForSummaryInfo;
    DWORD CustomCommonDialog;
    DWORD OpenPreview;
    DWORD NewFilesSavePreview;
    DWORD OpenStencilsDocked;
    DWORD FullScreen;
    DWORD TurnOffBitmapCache;
    WORD DefaultFontFamily;
    WORD DefaultFontCharset;
    WORD ShowDefaultFont;
    WORD HideVerticalFonts;
    WORD IMEDefaultFontFamily;
    WORD IMEDefaultFontCharset;
    WORD MinIMEFontSize;
    WORD AutoStartIME;
    WORD UIDefaultFontFamily;
    WORD UIDefaultFontCharset;
    WORD FontSizeDialogLabel;
    WORD FontSizeToolbar;
    WORD FontSizeStatusBar;
    WORD FontSizeRuler;
    WORD FontSizeMasterIconAndName;
    WORD FontSizeMasterNameOnly;
    WORD FontSizeFormgrid;
    WORD FontSizeTip;
    WORD FontSizePIPCaption;
    WORD HeightPIPCaption;
    WORD LineTolerance;
    WORD CubicTolerance;
    DWORD animation;
    WORD SpellAPI;
    WORD MaxSpellerWordLength;
    WORD BiDiMode;
    // [document]
    WORD NewMasterAlign;
    WORD NewMasterIconSize;
    DWORD NewMasterAutoUpdate;
    WORD ShowFormulas;
    DWORD SectDisplay;
    DWORD SectCollapsed;
    WORD GridPage;
    WORD GridDensity;
    WORD RulerDisplay;
    WORD RulerDensity;
    WORD GuideDisplay;
    WORD ConnectDisplay;
    WORD PageBreakDisplay;
    WORD GlueState;
    WORD SnapState;
    WORD MeasurementSystem_Drawing;
    WORD MeasurementSystem_Page;
    WORD MeasurementSystem_Text;
    WORD MeasurementSystem_Angle;
    WORD AutoScaleConversionRatio;
    WORD MaxUndo;
    // [colors]
    COLORREF ColorAmbiguous;
    COLORREF ColorTouched;
    COLORREF ColorInherited;
    COLORREF ColorConstant;
    COLORREF ColorNonConstant;
    COLORREF ColorPrimary;
    COLORREF ColorSecondary;
    COLORREF ColorInactive;
    COLORREF ColorPreviewBackground;
    COLORREF ColorPage;
    COLORREF ColorNonPage;
    COLORREF ColorPageBorder;
    COLORREF ColorPageShadow;
    COLORREF ColorGuideForeground;
    COLORREF ColorGuideBackground;
    COLORREF ColorGridForeground;
    COLORREF ColorGridBackground;
    COLORREF ColorRulerBackground;
    COLORREF ColorRulerLabel;
    COLORREF ColorTipBackground;
    COLORREF ColorTipLabel;
    COLORREF ColorStencilBackground;
    COLORREF ColorMasterName;
    COLORREF ColorMasterNameBackground;
    COLORREF ColorSelMasterName;
    COLORREF ColorSelMasterNameBackground;
    COLORREF ColorCellBorder;
    COLORREF ColorNameCell;
    COLORREF ColorNameCellLabel;
    COLORREF ColorValueCell;
    COLORREF ColorEmptyCell;

    // International values of the user's locale.
    WORD IntlCountry;
    WORD IntlMeasure;
    WORD IntlTimeFormat;
    WORD IntlTimeMarkPosn;
    WORD IntlTimeLeadingZero;
    WORD IntlDigits;
    WORD IntlLeadingZero;
    char IntlThousandSep;
    char IntlDecimalSep;
    char IntlTimeSep;
    char IntlDateSep;
    char IntlListSep;

    // Effective font values: the setting, or the default of the system's
    // character set where the setting asks for it (0xFFFF).
    WORD EffDefaultFontFamily;
    WORD EffDefaultFontCharset;
    WORD EffIMEDefaultFontFamily;
    WORD EffIMEDefaultFontCharset;
    WORD EffUIDefaultFontFamily;
    WORD EffUIDefaultFontCharset;
    WORD EffFontSizeDialogLabel;
    WORD EffFontSizeToolbar;
    WORD EffFontSizeStatusBar;
    WORD EffFontSizeRuler;
    WORD EffFontSizeMasterIconAndName;
    WORD EffFontSizeMasterNameOnly;
    WORD EffFontSizeFormgrid;
    WORD EffFontSizeTip;
    WORD EffFontSizePIPCaption;
    WORD EffBiDiMode;
    WORD EffHeightPIPCaption;  // the system's small caption height for 0xFFFF

    // Other values read at start-up.
    WORD DragScrollInset;       // WIN.INI [windows] DragScrollInset
    char* CellNameMap;          // [PlexaCellNames]: heap block of key\0value\0 pairs, empty key at the end
    char* SectionNameMap;       // [PlexaSectionNames], the same form
    DWORD KeyboardLayoutNamed;  // SYSTEM.INI [keyboard] keyboard.dll is not empty
    WORD KeyboardWord;          // first word of raw data 160 of the executable

    // The floating-point error word: 6 after a domain error was cleared
    // (ResetFloatState).
    WORD FloatErrorWord;

    // The status bar's window, 0 when there is no bar.
    HWND StatusBarWindow;

    // The screen as last read (a display change reads it again): logical
    // pixels per inch, size in pixels, bits per pixel times planes, and 1
    // when it shows colours through a palette.
    LONG ScreenLogPixelsX;
    LONG ScreenLogPixelsY;
    LONG ScreenWidth;
    LONG ScreenHeight;
    LONG ScreenColourDepth;
    DWORD ScreenHasPalette;
};

// The one control block of the program.
extern AppControlBlock rsvd_appcb;

// The offsets of the text fields 0 to 86 and of the end marker, in order.
extern const WORD kAppTextFieldOffsets[kAppTextFieldCount + 1];

// The text pointer stored at a field offset of the control block.
inline char*& AppTextAt(WORD offset) {
    return *reinterpret_cast<char**>(reinterpret_cast<BYTE*>(&rsvd_appcb) + offset);
}

#define APPCB_OFFSET(field) static_cast<WORD>(offsetof(AppControlBlock, field))

// Fills the module fields: the executable as program instance, the module
// that carries the executable's resources as resource module, and the
// platform kind from the system version.
void InitAppControlBlock();

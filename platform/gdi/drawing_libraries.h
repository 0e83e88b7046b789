// The drawing libraries (Cairo, FreeType, fontconfig), loaded when the gdi
// first draws text or a printer page rather than with the program's main
// library, so that a process that draws nothing of that (a shell's icon
// handler, a registration run) does not load them and the many libraries
// they pull in.
//
// The gdi's sources that call them include this header in place of the
// libraries' own: each function they call is then a slot of the loaded
// table, which the first call loads.
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

// The lists serve two expansions, the slots of DrawingLibraries below and the dlsym look-ups in
// Load(), so table and look-ups cannot drift apart. A newly called function needs its name in the
// list of the library that exports it and a #define at the end of this header; with the #define
// alone the call does not compile, as the table has no such member. Load() looks up the whole list
// at once, so a name the installed library lacks ends the process even if that function is never
// called.
#define PLEXA_CAIRO_FUNCTIONS(X) \
    X(cairo_clip) \
    X(cairo_close_path) \
    X(cairo_create) \
    X(cairo_destroy) \
    X(cairo_fill) \
    X(cairo_ft_font_face_create_for_ft_face) \
    X(cairo_get_source) \
    X(cairo_image_surface_create) \
    X(cairo_image_surface_get_data) \
    X(cairo_image_surface_get_stride) \
    X(cairo_line_to) \
    X(cairo_matrix_init_scale) \
    X(cairo_matrix_init_translate) \
    X(cairo_matrix_rotate) \
    X(cairo_move_to) \
    X(cairo_new_path) \
    X(cairo_paint) \
    X(cairo_pattern_create_for_surface) \
    X(cairo_pattern_destroy) \
    X(cairo_pattern_set_extend) \
    X(cairo_pattern_set_filter) \
    X(cairo_pattern_set_matrix) \
    X(cairo_pdf_surface_create_for_stream) \
    X(cairo_pdf_surface_set_metadata) \
    X(cairo_rectangle) \
    X(cairo_reset_clip) \
    X(cairo_restore) \
    X(cairo_save) \
    X(cairo_scale) \
    X(cairo_set_dash) \
    X(cairo_set_fill_rule) \
    X(cairo_set_font_face) \
    X(cairo_set_font_matrix) \
    X(cairo_set_line_cap) \
    X(cairo_set_line_join) \
    X(cairo_set_line_width) \
    X(cairo_set_source) \
    X(cairo_set_source_rgb) \
    X(cairo_set_source_surface) \
    X(cairo_show_page) \
    X(cairo_show_text_glyphs) \
    X(cairo_stroke) \
    X(cairo_surface_destroy) \
    X(cairo_surface_finish) \
    X(cairo_surface_flush) \
    X(cairo_surface_mark_dirty) \
    X(cairo_surface_status) \
    X(cairo_translate)

// Kept apart from Cairo's list because Load() seeks each list through its own library's handle,
// here that of libfreetype. Only functions belong here: the types, constants and macros of
// FreeType's headers are used as they are and load nothing.
#define PLEXA_FREETYPE_FUNCTIONS(X) \
    X(FT_Done_Face) \
    X(FT_Get_Char_Index) \
    X(FT_Get_Sfnt_Table) \
    X(FT_Init_FreeType) \
    X(FT_Load_Glyph) \
    X(FT_New_Face) \
    X(FT_Set_Char_Size) \
    X(FT_Set_Transform)

// Sought through libfontconfig's handle. The look-up happens together with the other two lists, so
// a process that only asks fontconfig for a font still loads all three libraries.
#define PLEXA_FONTCONFIG_FUNCTIONS(X) \
    X(FcConfigSubstitute) \
    X(FcDefaultSubstitute) \
    X(FcFontList) \
    X(FcFontMatch) \
    X(FcFontSetDestroy) \
    X(FcObjectSetBuild) \
    X(FcObjectSetDestroy) \
    X(FcPatternAddBool) \
    X(FcPatternAddInteger) \
    X(FcPatternAddString) \
    X(FcPatternCreate) \
    X(FcPatternDestroy) \
    X(FcPatternGetInteger) \
    X(FcPatternGetString)

// One function pointer per listed name. The slots have no initialisers: the single table in
// drawing_libraries.cpp is a zeroed global until Load() fills it, so code reaches it through
// DrawingLib(), which returns only once every slot is set.
struct DrawingLibraries {
// The slot takes its type from the library's own declaration, so arguments and results are checked
// as in a direct call. The leading :: names the global function, not the member of the same name
// being declared. For cairo_clip this gives decltype(&::cairo_clip) cairo_clip;
#define PLEXA_DRAWING_SLOT(name) decltype(&::name) name;
    // Slots are found by member name, so their order is free, but a name may stand in only one of
    // the three lists.
    PLEXA_CAIRO_FUNCTIONS(PLEXA_DRAWING_SLOT)
    PLEXA_FREETYPE_FUNCTIONS(PLEXA_DRAWING_SLOT)
    PLEXA_FONTCONFIG_FUNCTIONS(PLEXA_DRAWING_SLOT)
#undef PLEXA_DRAWING_SLOT
};

// The table, the libraries loaded and their functions found on the first
// call (safe from any thread). A library or function that is not there ends
// the process with a message, as the system's loader would have refused to
// load the program without it.
const DrawingLibraries& DrawingLib();

#ifndef PLEXA_DRAWING_LIBRARY_TABLE
// These come after the library headers and the struct, which need the plain names. The table's own
// source defines PLEXA_DRAWING_LIBRARY_TABLE to leave them out, else g_table.cairo_clip would turn
// into g_table.DrawingLib().cairo_clip. A macro is not expanded again inside its own replacement,
// so cairo_clip(cr) becomes DrawingLib().cairo_clip(cr) and stops there. Without its #define a
// call would name the library's function directly and need the library when linking.
#define cairo_clip DrawingLib().cairo_clip
#define cairo_close_path DrawingLib().cairo_close_path
#define cairo_create DrawingLib().cairo_create
#define cairo_destroy DrawingLib().cairo_destroy
#define cairo_fill DrawingLib().cairo_fill
// Declared by cairo-ft.h but exported by libcairo, hence a Cairo slot. It takes an FT_Face made
// through the FreeType slots, so both libraries must work with one copy of FreeType.
#define cairo_ft_font_face_create_for_ft_face DrawingLib().cairo_ft_font_face_create_for_ft_face
#define cairo_get_source DrawingLib().cairo_get_source
#define cairo_image_surface_create DrawingLib().cairo_image_surface_create
#define cairo_image_surface_get_data DrawingLib().cairo_image_surface_get_data
#define cairo_image_surface_get_stride DrawingLib().cairo_image_surface_get_stride
#define cairo_line_to DrawingLib().cairo_line_to
#define cairo_matrix_init_scale DrawingLib().cairo_matrix_init_scale
#define cairo_matrix_init_translate DrawingLib().cairo_matrix_init_translate
#define cairo_matrix_rotate DrawingLib().cairo_matrix_rotate
#define cairo_move_to DrawingLib().cairo_move_to
#define cairo_new_path DrawingLib().cairo_new_path
#define cairo_paint DrawingLib().cairo_paint
#define cairo_pattern_create_for_surface DrawingLib().cairo_pattern_create_for_surface
// Having no parameters, the macros also replace a name that is not called: cairo_pattern_destroy
// passed as a clean-up function yields the pointer in the slot. Writing &cairo_pattern_destroy
// would give the slot's address instead.
#define cairo_pattern_destroy DrawingLib().cairo_pattern_destroy
#define cairo_pattern_set_extend DrawingLib().cairo_pattern_set_extend
#define cairo_pattern_set_filter DrawingLib().cairo_pattern_set_filter
#define cairo_pattern_set_matrix DrawingLib().cairo_pattern_set_matrix
#define cairo_pdf_surface_create_for_stream DrawingLib().cairo_pdf_surface_create_for_stream
#define cairo_pdf_surface_set_metadata DrawingLib().cairo_pdf_surface_set_metadata
#define cairo_rectangle DrawingLib().cairo_rectangle
#define cairo_reset_clip DrawingLib().cairo_reset_clip
#define cairo_restore DrawingLib().cairo_restore
#define cairo_save DrawingLib().cairo_save
#define cairo_scale DrawingLib().cairo_scale
#define cairo_set_dash DrawingLib().cairo_set_dash
#define cairo_set_fill_rule DrawingLib().cairo_set_fill_rule
#define cairo_set_font_face DrawingLib().cairo_set_font_face
#define cairo_set_font_matrix DrawingLib().cairo_set_font_matrix
#define cairo_set_line_cap DrawingLib().cairo_set_line_cap
#define cairo_set_line_join DrawingLib().cairo_set_line_join
#define cairo_set_line_width DrawingLib().cairo_set_line_width
#define cairo_set_source DrawingLib().cairo_set_source
#define cairo_set_source_rgb DrawingLib().cairo_set_source_rgb
#define cairo_set_source_surface DrawingLib().cairo_set_source_surface
#define cairo_show_page DrawingLib().cairo_show_page
#define cairo_show_text_glyphs DrawingLib().cairo_show_text_glyphs
#define cairo_stroke DrawingLib().cairo_stroke
#define cairo_surface_destroy DrawingLib().cairo_surface_destroy
#define cairo_surface_finish DrawingLib().cairo_surface_finish
#define cairo_surface_flush DrawingLib().cairo_surface_flush
#define cairo_surface_mark_dirty DrawingLib().cairo_surface_mark_dirty
#define cairo_surface_status DrawingLib().cairo_surface_status
#define cairo_translate DrawingLib().cairo_translate
#define FT_Done_Face DrawingLib().FT_Done_Face
#define FT_Get_Char_Index DrawingLib().FT_Get_Char_Index
#define FT_Get_Sfnt_Table DrawingLib().FT_Get_Sfnt_Table
#define FT_Init_FreeType DrawingLib().FT_Init_FreeType
#define FT_Load_Glyph DrawingLib().FT_Load_Glyph
#define FT_New_Face DrawingLib().FT_New_Face
#define FT_Set_Char_Size DrawingLib().FT_Set_Char_Size
#define FT_Set_Transform DrawingLib().FT_Set_Transform
#define FcConfigSubstitute DrawingLib().FcConfigSubstitute
#define FcDefaultSubstitute DrawingLib().FcDefaultSubstitute
#define FcFontList DrawingLib().FcFontList
#define FcFontMatch DrawingLib().FcFontMatch
#define FcFontSetDestroy DrawingLib().FcFontSetDestroy
// Takes a variable number of arguments ended by a null pointer; the slot's type keeps the
// ellipsis, so calls are passed as the library expects.
#define FcObjectSetBuild DrawingLib().FcObjectSetBuild
#define FcObjectSetDestroy DrawingLib().FcObjectSetDestroy
#define FcPatternAddBool DrawingLib().FcPatternAddBool
#define FcPatternAddInteger DrawingLib().FcPatternAddInteger
#define FcPatternAddString DrawingLib().FcPatternAddString
#define FcPatternCreate DrawingLib().FcPatternCreate
#define FcPatternDestroy DrawingLib().FcPatternDestroy
#define FcPatternGetInteger DrawingLib().FcPatternGetInteger
#define FcPatternGetString DrawingLib().FcPatternGetString
#endif

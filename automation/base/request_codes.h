// The request codes the Automation objects send down the request road, one
// name for each code, in code order. Requests below 700 run a command (the
// road's table says which); 700 and up are property requests the road
// answers itself.
#pragma once

#include "platform/types.h"

// Commands.
constexpr WORD kReqRedo = 3;
constexpr WORD kReqUndo = 5;
constexpr WORD kReqSave = 10;
constexpr WORD kReqEditIcon = 52;
constexpr WORD kReqCopy = 71, kReqCut = 72, kReqPaste = 74;
constexpr WORD kReqArrange = 102;
constexpr WORD kReqShowFormgrid = 103;
constexpr WORD kReqStencilWindow = 104;
constexpr WORD kReqCenterDrawing = 140;
constexpr WORD kReqClear = 141;
constexpr WORD kReqCloseWindow = 200;
constexpr WORD kReqClose = 201;
constexpr WORD kReqQuit = 202;
constexpr WORD kReqFormula = 210;
constexpr WORD kReqResult = 211;
constexpr WORD kReqGuide = 236;
constexpr WORD kReqRectangle = 237;
constexpr WORD kReqOval = 238;
constexpr WORD kReqSpline = 239;
constexpr WORD kReqBezier = 240;
constexpr WORD kReqPolyline = 241;
constexpr WORD kReqSetText = 250;
constexpr WORD kReqDropOnStencil = 291;
constexpr WORD kReqDrop = 292;  // Drop On Page
constexpr WORD kReqLine = 303;  // Add 1-D Shape
// Move and size one shape; glue by alignment moves a 2-D shape, glue of an
// end sizes a 1-D one.
constexpr WORD kReqMoveOneD = 304, kReqMoveTwoD = 305, kReqMoveGuide = 306, kReqSizeOneD = 307;
constexpr WORD kReqControlGlue = 314;
constexpr WORD kReqAddSection = 320, kReqDeleteSection = 321, kReqAddRows = 322, kReqDeleteRow = 323,
               kReqRowType = 324;
constexpr WORD kReqLayer = 350;
constexpr WORD kReqAddLayer = 351, kReqDeleteLayer = 352, kReqModifyLayer = 353;
constexpr WORD kReqAddNamedRow = 354;
constexpr WORD kReqRowName = 355;
constexpr WORD kReqFitCurve = 356;
constexpr WORD kReqNew = 400;
constexpr WORD kReqOpen = 401;
constexpr WORD kReqPrint = 403;
constexpr WORD kReqSaveAs = 405;
constexpr WORD kReqWorkspace = 406;
constexpr WORD kReqImport = 407;  // Insert Picture
constexpr WORD kReqExport = 408;
constexpr WORD kReqPasteSpecial = 421;
constexpr WORD kReqInsertObject = 423;
constexpr WORD kReqInsertField = 424;
constexpr WORD kReqParaFormat = 433;
constexpr WORD kReqBehavior = 435;
constexpr WORD kReqSpecialProperties = 436;
constexpr WORD kReqSetStyle = 438;
constexpr WORD kReqDefineStyle = 439;
constexpr WORD kReqCharFormat = 441;
constexpr WORD kReqColorPalette = 460;
constexpr WORD kReqDeletePages = 461;
constexpr WORD kReqGoToPage = 462;
constexpr WORD kReqNewPage = 463;
constexpr WORD kReqPageProperties = 464;
constexpr WORD kReqSettings = 465;
constexpr WORD kReqNewMaster = 481;
constexpr WORD kReqZoom = 500;

// Property requests.
constexpr WORD kReqDocumentPosition = 702;
constexpr WORD kReqSelectSheet = 712;
constexpr WORD kReqItemPosition = 713;
constexpr WORD kReqResolveShape = 734;
constexpr WORD kReqSelectShape = 735;
constexpr WORD kReqTakeSelection = 736, kReqGiveSelection = 737;
constexpr WORD kReqShapePosition = 738;
constexpr WORD kReqSelectText = 739;
constexpr WORD kReqTarget = 750;
constexpr WORD kReqTargetWindow = 751;
constexpr WORD kReqClearTarget = 760;
constexpr WORD kReqDocumentByName = 1000;
constexpr WORD kReqItemByName = 1001;   // a page or master
constexpr WORD kReqShapeByName = 1002;  // a shape, or a style among the styles
constexpr WORD kReqDocumentNames = 1010;
constexpr WORD kReqSheetName = 1020;
constexpr WORD kReqShapeInfo = 1030;
constexpr WORD kReqShapeTextCount = 1031;
constexpr WORD kReqSessionState = 1040;

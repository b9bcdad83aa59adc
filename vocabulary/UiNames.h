/*
 * Collects the names of the windows' controls and the string ids of their texts as compile-time
 * constants, so every user refers to one spelling. The control namespace holds name strings
 * grouped by window, with nested panel and cell namespaces for status bar panel keys and results
 * list cell keys. The text namespace holds integers that must equal rows of StringTable, where
 * each id here has a row; a number without a row would still compile but make StringTable::text
 * throw RuntimeError 326 at run time. Catalogue's selector table draws on both namespaces for its
 * option buttons, menu entries and captions.
 */
#pragma once

// The names of the windows' controls and the string ids of their texts,
// declared once for the windows and their logic: a misspelt name no longer
// compiles. The control names keep their classic spellings; a control array
// element "frameCPU(1)" is control::frameCPU[1].

namespace velomark {

namespace control {

// ---- The main window frmTester ----
inline constexpr const char* frmTester = "frmTester";

// The File menu's entries, captioned by text ids 110 to 115; the ids follow the order in which the
// entries were added, not the order listed here.
inline constexpr const char* mnuFile = "mnuFile";
inline constexpr const char* mnuFile_Import = "mnuFile_Import";
inline constexpr const char* mnuFile_Export = "mnuFile_Export";
// The last completed run as a result document of the open format.
inline constexpr const char* mnuFile_SaveResults = "mnuFile_SaveResults";
// The window of the runs kept in the history.
inline constexpr const char* mnuFile_History = "mnuFile_History";
// Captioned by text id 113, whose German text differs from the Close button's id 203, so the two
// must not share an id.
inline constexpr const char* mnuFile_Close = "mnuFile_Close";

// The Tests menu, captioned by ids 120 to 128.
inline constexpr const char* mnuTests = "mnuTests";
inline constexpr const char* mnuTests_Start = "mnuTests_Start";
inline constexpr const char* mnuTests_Stop = "mnuTests_Stop";
// The six category entries pair with the Selection values through Catalogue's selector table,
// which stores each one beside its option button.
inline constexpr const char* mnuTests_All = "mnuTests_All";
inline constexpr const char* mnuTests_Compress = "mnuTests_Compress";
inline constexpr const char* mnuTests_Convert = "mnuTests_Convert";
inline constexpr const char* mnuTests_Crypt = "mnuTests_Crypt";
inline constexpr const char* mnuTests_Math = "mnuTests_Math";
inline constexpr const char* mnuTests_VB = "mnuTests_VB";

// The Settings menu; ids 130 to 149 and 154 caption it.
inline constexpr const char* mnuSettings = "mnuSettings";
inline constexpr const char* mnuSettings_CPUUsage = "mnuSettings_CPUUsage";
inline constexpr const char* mnuSettings_MemoryUsage = "mnuSettings_MemoryUsage";
// Class priority entries, captioned by ids 134 to 139 in the same order.
inline constexpr const char* mnuSettings_PriorityClass = "mnuSettings_PriorityClass";
inline constexpr const char* mnuSettings_PriorityClass_RealTime = "mnuSettings_PriorityClass_RealTime";
inline constexpr const char* mnuSettings_PriorityClass_High = "mnuSettings_PriorityClass_High";
inline constexpr const char* mnuSettings_PriorityClass_AboveNormal = "mnuSettings_PriorityClass_AboveNormal";
inline constexpr const char* mnuSettings_PriorityClass_Normal = "mnuSettings_PriorityClass_Normal";
inline constexpr const char* mnuSettings_PriorityClass_BelowNormal = "mnuSettings_PriorityClass_BelowNormal";
inline constexpr const char* mnuSettings_PriorityClass_Idle = "mnuSettings_PriorityClass_Idle";
// Thread priority entries, captioned by ids 141 to 147; several captions repeat class priority
// texts under their own ids.
inline constexpr const char* mnuSettings_PriorityThread = "mnuSettings_PriorityThread";
inline constexpr const char* mnuSettings_PriorityThread_Highest = "mnuSettings_PriorityThread_Highest";
inline constexpr const char* mnuSettings_PriorityThread_AboveNormal = "mnuSettings_PriorityThread_AboveNormal";
inline constexpr const char* mnuSettings_PriorityThread_Normal = "mnuSettings_PriorityThread_Normal";
inline constexpr const char* mnuSettings_PriorityThread_BelowNormal = "mnuSettings_PriorityThread_BelowNormal";
inline constexpr const char* mnuSettings_PriorityThread_TimeCritical = "mnuSettings_PriorityThread_TimeCritical";
inline constexpr const char* mnuSettings_PriorityThread_Idle = "mnuSettings_PriorityThread_Idle";
inline constexpr const char* mnuSettings_PriorityThread_Lowest = "mnuSettings_PriorityThread_Lowest";
// Precise mode: repeated rates, their spread and a score, for the next runs.
inline constexpr const char* mnuSettings_PreciseMode = "mnuSettings_PreciseMode";
// Precise mode's worker threads: a submenu of "1", "2", ... and "All"; the
// numbered entries are named mnuSettings_Threads_<n> (PreciseController::threadsEntry).
inline constexpr const char* mnuSettings_Threads = "mnuSettings_Threads";
// Captioned by text id 154, which stands after the Help ids because 130 to 149 were already taken.
inline constexpr const char* mnuSettings_Threads_All = "mnuSettings_Threads_All";

// The Help menu, captioned by ids 150 to 153.
inline constexpr const char* mnuHelp = "mnuHelp";
inline constexpr const char* mnuHelp_BugCenter = "mnuHelp_BugCenter";
inline constexpr const char* mnuHelp_Homepage = "mnuHelp_Homepage";
inline constexpr const char* mnuHelp_About = "mnuHelp_About";

// The main window's results list, selection frame and option buttons; the six option buttons match
// Catalogue's six selectors in enum order.
inline constexpr const char* lvwTests = "lvwTests";
inline constexpr const char* frameTests = "frameTests";
inline constexpr const char* optAllTests = "optAllTests";
inline constexpr const char* optCompressTests = "optCompressTests";
inline constexpr const char* optConvertTests = "optConvertTests";
inline constexpr const char* optCryptTests = "optCryptTests";
inline constexpr const char* optMathTests = "optMathTests";
inline constexpr const char* optVBTests = "optVBTests";
// Run controls and the two gauges of the current test and of all tests, whose frames take ids 350
// and 351.
inline constexpr const char* frameRun = "frameRun";
inline constexpr const char* cmdStart = "cmdStart";
inline constexpr const char* frameStop = "frameStop";
inline constexpr const char* cmdStop = "cmdStop";
inline constexpr const char* frameCurrent = "frameCurrent";
inline constexpr const char* pbCurrent = "pbCurrent";
inline constexpr const char* frameAllTests = "frameAllTests";
inline constexpr const char* pbAllTests = "pbAllTests";
// Two elements, for indexes 0 and 1 only; the element strings keep the control array syntax
// "name(index)".
inline constexpr const char* frameCPU[] = {"frameCPU(0)", "frameCPU(1)"};
// Parallel to frameCPU: pbCPU[i] is the gauge inside frameCPU[i].
inline constexpr const char* pbCPU[] = {"pbCPU(0)", "pbCPU(1)"};
inline constexpr const char* frameMemory = "frameMemory";
inline constexpr const char* pbMemory = "pbMemory";
// The status bar, whose panels are addressed by the keys in the panel namespace below.
inline constexpr const char* stbStatus = "stbStatus";
inline constexpr const char* tmrTimer = "tmrTimer";

// The status bar's panels, by key.
namespace panel {
// Keys of the three panels; the remaining times are captioned by ids 502 and 503, the state by
// 500, 501 and 504.
inline constexpr const char* TIMECURRENT = "TIMECURRENT";
inline constexpr const char* TIMEALL = "TIMEALL";
inline constexpr const char* STATUS = "STATUS";
} // namespace panel

// The results list's cells, by key: the row's name and its two sub-items.
namespace cell {
// NAME holds the row's caption, TIME and RESULT the cells that Catalogue's initialTimeText and
// initialResultText fill before a run.
inline constexpr const char* NAME = "NAME";
inline constexpr const char* TIME = "TIME";
inline constexpr const char* RESULT = "RESULT";
// Precise mode's fourth column: the spread of the repeats' rates.
inline constexpr const char* SPREAD = "SPREAD";
} // namespace cell

// ---- The export dialog frmExport ----
inline constexpr const char* frmExport = "frmExport";
// The export dialog's controls; their captions use ids 600 to 617, and the info tree's nodes use
// 604 to 609 and 615 to 617.
inline constexpr const char* frameOptions = "frameOptions";
inline constexpr const char* chkAnonymous = "chkAnonymous";
inline constexpr const char* chkSave = "chkSave";
inline constexpr const char* frameInfo = "frameInfo";
inline constexpr const char* trvInfo = "trvInfo";
inline constexpr const char* lblUsername = "lblUsername";
inline constexpr const char* txtUsername = "txtUsername";
inline constexpr const char* lblEMAIL = "lblEMAIL";
inline constexpr const char* txtEMAIL = "txtEMAIL";
inline constexpr const char* cmdExport = "cmdExport";
inline constexpr const char* cmdCancel = "cmdCancel";

// ---- The save dialog of a result document frmSaveResults ----
inline constexpr const char* frmSaveResults = "frmSaveResults";
// The save dialog's controls, captioned by ids 620 to 626; chkAnonymousResult and lblAnonymousHint
// pair with ids 623 and 624.
inline constexpr const char* txtPreview = "txtPreview";
inline constexpr const char* lblPreview = "lblPreview";
inline constexpr const char* lblName = "lblName";
inline constexpr const char* txtName = "txtName";
inline constexpr const char* lblMail = "lblMail";
inline constexpr const char* txtMail = "txtMail";
inline constexpr const char* chkAnonymousResult = "chkAnonymousResult";
inline constexpr const char* lblAnonymousHint = "lblAnonymousHint";
inline constexpr const char* cmdSave = "cmdSave";
inline constexpr const char* cmdCancelSave = "cmdCancelSave";

// ---- The history window frmHistory ----
inline constexpr const char* frmHistory = "frmHistory";
// The history window's list, problem label and buttons; the list's columns use ids 651 to 656.
inline constexpr const char* lvwRuns = "lvwRuns";
inline constexpr const char* lblHistoryProblem = "lblHistoryProblem";
inline constexpr const char* cmdDelete = "cmdDelete";
inline constexpr const char* cmdExportRun = "cmdExportRun";
inline constexpr const char* cmdRefresh = "cmdRefresh";
inline constexpr const char* cmdCloseHistory = "cmdCloseHistory";

// ---- The info dialog frmInfo ----
inline constexpr const char* frmInfo = "frmInfo";
// The info dialog, captioned by id 102, with buttons using ids 202 and 203.
inline constexpr const char* picLogo = "picLogo";
inline constexpr const char* cmdSysInfo = "cmdSysInfo";
inline constexpr const char* cmdClose = "cmdClose";

// ---- The compare window frmCompare ----
inline constexpr const char* frmCompare = "frmCompare";
// The compare window's results list, two grids, chart chooser and save buttons, captioned by ids
// 950 to 972.
inline constexpr const char* lstResults = "lstResults";
inline constexpr const char* cmdAddFile = "cmdAddFile";
inline constexpr const char* cmdAddRun = "cmdAddRun";
inline constexpr const char* cmdRemove = "cmdRemove";
inline constexpr const char* cmdBaseline = "cmdBaseline";
inline constexpr const char* grdCompare = "grdCompare";
inline constexpr const char* grdDifferences = "grdDifferences";
inline constexpr const char* cboChart = "cboChart";
inline constexpr const char* svgChart = "svgChart";
inline constexpr const char* cmdSaveChart = "cmdSaveChart";
inline constexpr const char* cmdSaveReport = "cmdSaveReport";
// Menu entries of the compare window, listed with it although their names begin with mnuFile;
// CompareMenu 970 and CompareWithLastRun 967 hold matching captions.
inline constexpr const char* mnuFile_Compare = "mnuFile_Compare";
inline constexpr const char* mnuFile_CompareLast = "mnuFile_CompareLast";

} // namespace control

// String-table ids of the texts the code sets (the catalogue rows carry
// their own ids as data).
namespace text {

// Window captions; every id below has a row in StringTable's table.
inline constexpr int ProgramName = 101;
inline constexpr int InfoCaption = 102;

// File menu captions, matching the entries of the same names in the control namespace.
inline constexpr int MenuFile = 110;
inline constexpr int MenuImport = 111;
inline constexpr int MenuExport = 112;
inline constexpr int MenuClose = 113;
inline constexpr int MenuSaveResults = 114;
inline constexpr int MenuHistory = 115;

// Tests menu captions; the category ones differ from the option button texts 301 to 306, which in
// German drop the "Nur" prefix.
inline constexpr int MenuTests = 120;
inline constexpr int MenuStart = 121;
inline constexpr int MenuStop = 122;
// Catalogue's selector table stores each of these six ids beside the matching option caption id.
inline constexpr int MenuAllTests = 123;
inline constexpr int MenuCompressTests = 124;
inline constexpr int MenuConvertTests = 125;
inline constexpr int MenuCryptTests = 126;
inline constexpr int MenuMathTests = 127;
inline constexpr int MenuVBTests = 128;

// Settings menu captions; the class and thread groups repeat texts such as "Above Normal" under
// separate ids.
inline constexpr int MenuSettings = 130;
inline constexpr int MenuCPUUsage = 131;
inline constexpr int MenuMemoryUsage = 132;
inline constexpr int MenuPriorityClass = 133;
// Class priority captions, in the same order as the menu entries above.
inline constexpr int ClassRealTime = 134;
inline constexpr int ClassHigh = 135;
inline constexpr int ClassAboveNormal = 136;
inline constexpr int ClassNormal = 137;
inline constexpr int ClassBelowNormal = 138;
inline constexpr int ClassIdle = 139;
inline constexpr int MenuPriorityThread = 140;
// Thread priority captions; TimeCritical and Idle come before Lowest, following the table's order.
inline constexpr int ThreadHighest = 141;
inline constexpr int ThreadAboveNormal = 142;
inline constexpr int ThreadNormal = 143;
inline constexpr int ThreadBelowNormal = 144;
inline constexpr int ThreadTimeCritical = 145;
inline constexpr int ThreadIdle = 146;
inline constexpr int ThreadLowest = 147;
inline constexpr int MenuPreciseMode = 148;
inline constexpr int MenuThreads = 149;

// Help menu captions.
inline constexpr int MenuHelp = 150;
inline constexpr int MenuBugCenter = 151;
inline constexpr int MenuHomepage = 152;
inline constexpr int MenuAbout = 153;
// Settings > Threads: one worker per processor (the Settings ids are used up).
inline constexpr int ThreadsAll = 154;

// Button captions; ButtonClose shares its English text with MenuClose but not its German one.
inline constexpr int ButtonStart = 200;
inline constexpr int ButtonStop = 201;
inline constexpr int ButtonSysInfo = 202;
inline constexpr int ButtonClose = 203;
// In English only "None", in German a full sentence; both are one row of the table.
inline constexpr int NoInformation = 204;

// The selection frame and its six option captions, which Catalogue's selector table reads.
inline constexpr int FrameSelectTests = 300;
inline constexpr int OptionAllTests = 301;
inline constexpr int OptionCompressTests = 302;
inline constexpr int OptionConvertTests = 303;
inline constexpr int OptionCryptTests = 304;
inline constexpr int OptionMathTests = 305;
inline constexpr int OptionVBTests = 306;

// Captions of the two gauge frames.
inline constexpr int FrameCurrentTest = 350;
inline constexpr int FrameAllTests = 351;

// The results list's column headers in normal mode.
inline constexpr int ColumnTestName = 400;
inline constexpr int ColumnTestTime = 401;
inline constexpr int ColumnResult = 402;
// Precise mode's column headers and cell text.
inline constexpr int ColumnMedianRate = 403;
inline constexpr int ColumnSpread = 404;
// A format() pattern with one argument, the spread in percent; in German a decimal argument gets a
// comma and the percent sign stands apart, as "±3,5 %".
inline constexpr int SpreadPercent = 405;
// In several worker threads: the sum of their rates and its scaling.
inline constexpr int ColumnSumRate = 406;
inline constexpr int ColumnScaling = 407;
// A format() pattern with one argument, the scaling factor, written after a multiplication sign.
inline constexpr int ScalingFactor = 408;

// Status bar texts; the state ones go into the STATUS panel, the remaining-time ones into
// TIMECURRENT and TIMEALL.
inline constexpr int StatusRunning = 500;
inline constexpr int StatusStopped = 501;
inline constexpr int RemainingCurrent = 502;
inline constexpr int RemainingAll = 503;
inline constexpr int StatusFinished = 504;
// Precise mode's status texts after a run, and the notice before it.
inline constexpr int PreciseScore = 510;
inline constexpr int PreciseScoreProvisional = 511;
// These two texts take no arguments, so they are read with text() rather than format().
inline constexpr int PreciseNoReference = 512;
inline constexpr int PreciseNothingScored = 513;
// A format() pattern whose %1 is filled with the list of warnings.
inline constexpr int PreciseRunWarnings = 514;
inline constexpr int PreciseConditionsBefore = 515;
inline constexpr int PreciseStartAnyway = 516;
inline constexpr int PreciseConditionsTitle = 517;
inline constexpr int PreciseCancel = 518;
// A format() pattern with two arguments: %1 the score, %2 the number of threads.
inline constexpr int PreciseMultiCoreScore = 519;
// Like 519 with the same two arguments, for a provisional reference.
inline constexpr int PreciseMultiCoreScoreProvisional = 520;
// A completed run the history could not take.
inline constexpr int HistoryNotSaved = 521;

// Export dialog captions; the six Info ids caption the nodes of the machine description tree.
inline constexpr int ExportCaption = 600;
inline constexpr int ExportOptions = 601;
inline constexpr int StayAnonymous = 602;
inline constexpr int ExportSystemInfo = 603;
inline constexpr int InfoOperatingSystem = 604;
inline constexpr int InfoProcessor = 605;
inline constexpr int InfoMemory = 606;
inline constexpr int InfoGraphic = 607;
inline constexpr int InfoHarddisk = 608;
inline constexpr int InfoCdRom = 609;
inline constexpr int Username = 610;
inline constexpr int EMail = 611;
inline constexpr int ButtonExport = 612;
inline constexpr int ButtonCancel = 613;
inline constexpr int SavePreferences = 614;
// Memory captions of the machine description tree, numbered after the export buttons.
inline constexpr int PhysicalMemory = 615;
inline constexpr int PagefileSize = 616;
inline constexpr int VirtualMemory = 617;

// The save dialog of a result document.
inline constexpr int SaveResultsCaption = 620;
// Save dialog texts; SaveResultsTitle 626 differs from the caption 620.
inline constexpr int SaveResultsPreview = 621;
inline constexpr int SaveResultsName = 622;
inline constexpr int SaveResultsAnonymous = 623;
inline constexpr int SaveResultsAnonymousHint = 624;
inline constexpr int ButtonSave = 625;
inline constexpr int SaveResultsTitle = 626;

// The history window.
inline constexpr int HistoryCaption = 650;
// Column headers of the history window's run list.
inline constexpr int HistoryColumnRun = 651;
inline constexpr int HistoryColumnDate = 652;
inline constexpr int HistoryColumnMode = 653;
inline constexpr int HistoryColumnCategory = 654;
inline constexpr int HistoryColumnScore = 655;
inline constexpr int HistoryColumnConditions = 656;
inline constexpr int ButtonDelete = 657;
inline constexpr int ButtonExportRun = 658;
inline constexpr int ButtonRefresh = 659;
// A format() pattern whose %1 is the run to delete.
inline constexpr int HistoryDeleteQuestion = 660;
inline constexpr int HistoryExportTitle = 661;
// Shown instead of an empty run list.
inline constexpr int HistoryEmpty = 662;
// A format() pattern whose %1 is the run that could not be found.
inline constexpr int HistoryRunGone = 663;

// The import dialog's title.
inline constexpr int ImportTitle = 700;

// The compare window.
inline constexpr int CompareTitle = 950;
// Button and label captions of the compare window.
inline constexpr int CompareAddFile = 951;
inline constexpr int CompareAddRun = 952;
inline constexpr int CompareRemove = 953;
inline constexpr int CompareBaseline = 954;
inline constexpr int CompareSaveChart = 955;
inline constexpr int CompareSaveReport = 956;
inline constexpr int CompareResults = 957;
inline constexpr int CompareDifferences = 958;
inline constexpr int CompareChart = 959;
inline constexpr int CompareTest = 960;
inline constexpr int CompareOverall = 961;
inline constexpr int CompareFact = 962;
// File dialog filters; each entry is a description with patterns in parentheses, and entries are
// separated by ";;".
inline constexpr int CompareOpenFilter = 963;
inline constexpr int CompareChartFilter = 964;
inline constexpr int CompareReportFilter = 965;
inline constexpr int CompareShareContents = 966;
// Texts for choosing a run from the history to compare.
inline constexpr int CompareWithLastRun = 967;
inline constexpr int CompareChooseRun = 968;
inline constexpr int CompareVersusBaseline = 969;
inline constexpr int CompareMenu = 970;
// Short marks for the baseline and the current run in the compare window.
inline constexpr int CompareBaselineMark = 971;
inline constexpr int CompareThisRun = 972;

} // namespace text

} // namespace velomark

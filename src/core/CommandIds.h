#pragma once

/// The program's commands, each with the one number its toolbar button, menu item or key
/// runs it by (see CCommandTable). The numbers are the program's own from its first
/// version: the stored toolbar layout and the menus rely on them, so they never change.
/// A number that two places run (a toolbar button and a menu entry that do the same) has
/// one name.
enum CommandId : int
{
    // The main window's toolbar, in its order.
    ID_IMPORT = 32783,
    ID_SETTINGS = 32789,
    ID_BILINGUAL_BUTTON = 32791, ///< "双语"
    ID_FIND = 32799,
    ID_SYNC = 32852,            ///< "同步"
    ID_PRACTICE_RECORD = 32881, ///< "学习记录", also in the lesson view's menu
    ID_HELP = 57670,
    ID_ABOUT = 32834, ///< handled by the application, as is the one below
    ID_APP_ABOUT = 57664,

    // The toolbar's context menu: the looks (each number from the first to the last
    // selects one) and the panes shown or hidden.
    ID_LOOK_FIRST = 205,
    ID_LOOK_LAST = 219,
    ID_SHOW_LIBRARY = 1301,
    ID_SHOW_NOTES = 1302,

    // The library pane.
    ID_PROPERTIES = 135, ///< "属性(&P)...", also the pane's toolbar button
    ID_OPEN = 136,       ///< the same as import
    ID_OPEN_WITH = 137,  ///< taken and ignored, like the two below
    ID_DUMMY_COMPILE = 138,
    ID_EDIT_COPY = 57635,
    ID_LIBRARY_IMPORT = 32790, ///< "导入(&O)"
    ID_REMOVE = 57632,         ///< "移除(&R)"

    // The notes pane's context menu.
    ID_NOTES_AUTO_TRANSLATE = 32827,
    ID_NOTES_CUT = 32829,
    ID_NOTES_COPY = 32830,
    ID_NOTES_PASTE = 32831,

    // The lesson view's menu "编辑".
    ID_BILINGUAL = 32794,         ///< "双语对照"
    ID_HIDE_SENTENCES = 32796,    ///< "隐藏原文" / "显示原文"
    ID_HIDE_TRANSLATIONS = 32795, ///< "隐藏译文" / "显示译文"
    ID_NEW_WORD = 32798,          ///< "设置生词"
    ID_COPY = 57634,              ///< "复制", also Ctrl+C and Ctrl+Insert
    ID_AUTO_TRANSLATE = 32853,    ///< "自动翻译"
    ID_YOUDAO_DICTIONARY = 32811,
    ID_YOUDAO_TRANSLATE = 32815,
    ID_BING_SEARCH = 32817,
    ID_BAIDU_DICTIONARY = 32807,
    ID_BAIDU_TRANSLATE = 32813,
    ID_BAIDU_SEARCH = 32803,
    ID_AUTO_CALIBRATE = 32870,        ///< "自动校准句尾"
    ID_UNDO_AUTO_CALIBRATE = 32871,   ///< "撤销自动校准"
    ID_DICTATION = 32880,             ///< "听写", also the toolbar button and F8
    ID_SHADOWING = 32882,             ///< "跟读", also the toolbar button
    ID_RECORD_TAKE = 32883,           ///< "录音", also the toolbar button and F9
    ID_PLAY_TAKE = 32884,             ///< "播放录音", also F6
    ID_ORIGINAL_AND_TAKE = 32885,     ///< "原音和录音", also F7
    ID_DELETE_LESSON_TAKES = 32886,   ///< "删除本课录音"
    ID_ADD_CARD = 32887,              ///< "加入卡片", also in the notes pane's menu and F10
    ID_CARDS = 32888,                 ///< "卡片": the card deck's dialog
    ID_AUTO_CALIBRATE_STARTS = 32889, ///< "自动校准句首", beside "自动校准句尾"
    ID_LOOK_UP_DICTIONARY = 32890, ///< "查词典": the selection in the offline dictionaries, F11

    // The look-up dialog's own buttons.
    ID_LOOK_UP_BACK = 32821,    ///< "←"
    ID_LOOK_UP_FORWARD = 32822, ///< "→"

    // The keys.
    ID_PREVIOUS_LESSON = 1401,
    ID_NEXT_LESSON = 1402,
    ID_REPLAY_SENTENCE = 1403,
    ID_PREVIOUS_SENTENCE = 1404,
    ID_TOGGLE_PAUSE = 1405,
    ID_NEXT_SENTENCE = 1406,
    ID_COPY_PAGE_SELECTION = ID_COPY,
    ID_PRINT = 57607,
};

// The reads and sends of the keypad windows as tests run them over many
// scanners: each operation opens its window, gives it what it sends, presses
// the window's own button and tells the values it reached (a read: the
// window's boxes; a send: the scanner's memory) and the values they are to
// be, on an in-process scanner (support/inprocess_scanner.h) of any model.
// The windows are those of the keypad table (keypad/keypadcommands.h
// `keypad_windows`) and the bank tags window, the one other window of the
// menus that talks through a keypad session (tests/app/keypadmenu_test.cpp
// holds the menus to that).
#pragma once

#include <QPushButton>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "keypad/keypaddialog.h"
#include "sim/scanner.h"

namespace kyv::test {

struct KeypadJob {
    const char* name;
    // The window's object name (a row of the keypad table, or "banknamen").
    const char* window;
    // The object name of the button that runs it (empty: a double-click).
    const char* button;
    bool send;
    // What the scanner holds before the window opens (a read: the values
    // the read is to bring).
    std::function<void(sim::Scanner&)> scanner;
    std::function<std::unique_ptr<KeypadDialog>()> open;
    // Gives the open window what it sends, as a user enters it (for the
    // model the window works for).
    std::function<void(KeypadDialog&)> prepare;
    // The values reached, and those they are to be.
    std::function<QStringList(KeypadDialog&, sim::Scanner&)> values;
    std::function<QStringList(sim::Model)> target;
    // How many values make one unit that is taken whole (a bank's priority
    // channel: 1; a search range: 5; Easy program's channel: 6); 0: the
    // whole operation is one unit.
    int per_unit;
    // The message a STOP gives after `done` units, when the tests can tell
    // it: "Priority channels stopped: banks 1–3 read; 4–10 kept as they
    // were.".
    std::function<QString(int done)> stopped = {};
};

// Every operation of the keypad windows.
const std::vector<KeypadJob>& keypad_jobs();

// A key pressed and released on `target`, as the keyboard gives it.
void keypad_key(QWidget* target, int key, const QString& text = {});
// Entry `index` of a closed list, as the keys reach it: Home, then Down.
void keypad_choose(ListCombo* box, int index);

// Runs `op`'s button (or double-click) on the window.
void run_job(const KeypadJob& op, KeypadDialog& window);

}  // namespace kyv::test

#pragma once

#include "EmbeddedEditor.h"

#include <functional>
#include <string>

// Keys typed into the embedded editor one by one through XTest, as a user
// types them, with what each did read back through the host's side: the
// parameters whose value changed (as the format's host layer reports them)
// and the key events that reached the host's own window. `script` is a list
// of X key names separated by blanks, each optionally with "ctrl+", "alt+"
// or "shift+" in front ("Tab", "shift+Tab", "Prior", "ctrl+s", "9"), and the
// word "reopen", which closes the editor and opens it again, and
// "click:X,Y", a click at the editor's pixel X,Y (`click`). Prints, for the
// key numbered N (from 1):
//
//   step N KEY changed TITLE: OLD -> NEW      one line per changed parameter
//   step N KEY unchanged                      when none changed
//   step N KEY host PRESS-OR-RELEASE KEY      for every key event the host's window saw
//
// Returns false when a word cannot be typed or the editor cannot be reopened.
bool runKeyScript (Display* display, EmbeddedEditor& editor, const std::string& script,
                   const std::function<void (int)>& pump, const std::function<bool()>& reopen,
                   const std::function<void (int, int)>& click);

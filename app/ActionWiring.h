#pragma once

class DorvikApplication;

// Connects the window's menu entries, toolbar buttons, keys and list events to the
// actions of the parts that own them. Runs once, at the end of building the window.
void wireActions(DorvikApplication& app);

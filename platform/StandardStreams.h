#pragma once

// What a command-line program needs to know of its standard streams.
namespace platform {

// Whether standard input is a terminal, where a person can answer a question.
bool standardInputIsTerminal();

// Makes standard output pass bytes as they are: Windows' text mode would make LF CR LF.
void setStandardOutputBinary();

} // namespace platform

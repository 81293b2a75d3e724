#pragma once

// What every fuzz driver shares: the entry points libFuzzer calls, the start-up of the
// engine and the reading of an input as text.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace krv::fuzz {

// The input as UTF-8 text; NUL characters and bad bytes stay in it as characters.
QString inputText(const std::uint8_t* data, std::size_t size);

// The text cut at LF into at most `count` parts, the last holding the rest: a driver
// that reads several fields from one input takes one line for each.
QStringList inputFields(const QString& text, int count);

// Runs `work`, swallowing the errors a reader reports on bad input: a KrvError or any
// other std::exception is an answer, not a fault. Anything else escapes and fails.
template <typename Work>
void ignoringErrors(Work&& work) {
  try {
    work();
  } catch (const std::exception&) {
  }
}

}  // namespace krv::fuzz

#pragma once

// Names beside the program, quick texts and pixel-row fills. The texts live
// in static buffers, each owned by its function and overwritten by its next
// call: copy a result that must outlive that.
//
// The program folder comes once from the module file name, cut after its
// last separator ('\' or '/'; on Linux it ends in '/'). A last folder whose
// name ends in "Release", then one ending in "Debug", in any letter case, is
// dropped, so a build folder's program finds the files beside its project.
// Results longer than the buffers are cut at their end; formats take data
// through "%s", never as the format itself.

#include <cstdint>
#include <string>

namespace VQ {

// Program folder + the formatted relative name (at most 2999 characters).
const char* AppPath(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The wide twin; the relative name holds at most 257 units, and wide texts
// go through "%ls".
const wchar_t* AppPathW(const wchar_t* format, ...);
// As AppPath, into a string, with a folder cache of its own.
std::string AppPathString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The formatted text (at most 2999 characters).
const char* FormatStatic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Counts are bytes: pixels times the pixel size. Rows need no alignment.
void Fill8(void* destination, uint32_t count, uint32_t value);   // the low byte
void Fill16(void* destination, uint32_t count, uint16_t value);  // count / 2 values
void Fill24(void* destination, uint32_t count, uint32_t colour); // count / 3 colours
void Fill32(void* destination, uint32_t count, uint32_t value);  // count / 4 values

// The local time as "<05.08.2012-14:03:09:042>" (day, month, year).
const char* TimeStamp();

} // namespace VQ

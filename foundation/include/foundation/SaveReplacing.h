#pragma once

// Saving that never destroys the previous good file: the writer fills a
// temporary file beside the target, which replaces the target only when
// every byte was written and flushed.

#include "foundation/IIOStream.h"

#include <functional>
#include <string>

namespace VQ::IO {

// Runs `writer` on a new "<path>.tmp" and renames it over `path`. False
// when the writer returns false, a write comes back short, the flush or the
// rename fails; then the temporary is gone and `path` is as it was, and
// `reason` (when given) says which step failed, in the system's words
// ("cannot write <path>.tmp: No space left on device"). Logs nothing: the
// caller says what could not be saved.
bool SaveReplacing(const std::string& path, const std::function<bool(IIOStream&)>& writer,
                   std::string* reason = nullptr);

} // namespace VQ::IO

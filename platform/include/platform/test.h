#pragma once

// Seams for tests of the layer and of the code above it.

namespace plat::test {

// Forgets which causes were reported, so the next occurrence of each writes
// its "platform: ..." line again.
void ForgetDiagnostics();

} // namespace plat::test

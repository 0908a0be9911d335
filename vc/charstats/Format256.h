#pragma once
// printf into a 256-character buffer; longer results are cut, never
// overflow.

namespace dwek::vc {

char* format256(char out[256], const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace dwek::vc

#pragma once
#include <string>

namespace ns {

// The shortest decimal text that reads back as the same float ("0.1", not
// "0.100000001490116").
std::string ShortestFloatText(float f);
// The same from printf and strtof, for standard libraries whose std::to_chars has no float:
// the fewest significant digits that read back exactly.
std::string RoundTripFloatText(float f);

}  // namespace ns

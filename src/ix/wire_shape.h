#pragma once
// Which members of an answer a reader keeps, for the readers of both wire formats.
#include <string_view>
#include <vector>

namespace ix {

// The members of a value that a reader of the answer looks at. Every other member is still read and
// checked as a whole answer is (bounds, references, nesting), so an answer fails or passes alike, but it is
// not kept; a kept member has all its members unless it has a shape of its own.
struct WireShape {
  struct Member {
    std::string_view name;
    const WireShape* shape = nullptr;  // nullptr: the member whole
  };
  std::vector<Member> members;       // kept by name, every one of that name
  const WireShape* items = nullptr;  // when set: every member whatever its name (an array's items), of this shape
};

}  // namespace ix

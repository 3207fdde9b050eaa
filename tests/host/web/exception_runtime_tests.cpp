#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/web/exception_runtime.hpp"

namespace zant::testing {
namespace {

using host::web::live_exception_count;

struct Base {
  int value = 0;
  virtual ~Base() = default;
};
struct Other {
  virtual ~Other() = default;
  long padding = 7;
};
// A second base first, so that the Base subobject lies at an offset: a handler of Base
// that got the object's own address would read the wrong value.
struct Derived : Other, Base {};

// Counts its live copies: a runtime that leaks a thrown object or destroys it twice
// leaves the count off zero.
struct Counted {
  static int& live() {
    static int count = 0;
    return count;
  }
  Counted() { ++live(); }
  Counted(const Counted&) { ++live(); }
  ~Counted() { --live(); }
};

enum class Caught { exact, base, other, any, none };

template <typename Thrower>
Caught catch_of(Thrower&& thrower) {
  try {
    thrower();
  } catch (const Derived&) {
    return Caught::exact;
  } catch (const Other&) {
    return Caught::other;
  } catch (...) {
    return Caught::any;
  }
  return Caught::none;
}

// Handlers are matched in order, by type and base class, with catch (...) last.
TEST(ExceptionRuntime, HandlersMatchInOrderByTypeAndBase) {
  EXPECT_EQ(catch_of([] { throw Derived{}; }), Caught::exact);
  EXPECT_EQ(catch_of([] { throw Other{}; }), Caught::other);
  EXPECT_EQ(catch_of([] { throw 42; }), Caught::any);
  EXPECT_EQ(catch_of([] {}), Caught::none);
  EXPECT_EQ(live_exception_count(), 0u);
}

TEST(ExceptionRuntime, BaseHandlerGetsTheBaseSubobject) {
  int seen = 0;
  try {
    Derived thrown;
    thrown.value = 1234;
    throw thrown;
  } catch (const Base& base) {
    seen = base.value;
  }
  EXPECT_EQ(seen, 1234);
  try {
    throw std::runtime_error("the message");
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "the message");
  }
  EXPECT_EQ(live_exception_count(), 0u);
}

// Fundamental types and pointers, by value: the handler sees the thrown value.
TEST(ExceptionRuntime, ValuesAndPointersArriveUnchanged) {
  try {
    throw 2009;
  } catch (int year) {
    EXPECT_EQ(year, 2009);
  }
  static const char text[] = "Sept";
  try {
    throw text + 0;
  } catch (const char* caught) {
    EXPECT_EQ(caught, text);
  }
  EXPECT_EQ(live_exception_count(), 0u);
}

// A rethrow travels on with the same object; destructors of the frames it leaves run.
TEST(ExceptionRuntime, RethrowKeepsTheObjectAndRunsCleanups) {
  int cleanups = 0;
  struct Cleanup {
    int& count;
    ~Cleanup() { ++count; }
  };
  const Base* first = nullptr;
  const Base* second = nullptr;
  try {
    try {
      Cleanup cleanup{cleanups};
      throw Derived{};
    } catch (const Base& inner) {
      first = &inner;
      throw;
    }
  } catch (const Base& outer) {
    second = &outer;
  }
  EXPECT_EQ(first, second);
  EXPECT_EQ(cleanups, 1);
  EXPECT_EQ(live_exception_count(), 0u);
}

// An exception thrown and caught while another is being handled.
TEST(ExceptionRuntime, NestedExceptionsEndInTheirOwnOrder) {
  std::string order;
  try {
    throw std::string("outer");
  } catch (const std::string& outer) {
    try {
      throw std::string("inner");
    } catch (const std::string& inner) {
      order = inner;
    }
    EXPECT_EQ(live_exception_count(), 1u);
    order += "," + outer;
  }
  EXPECT_EQ(order, "inner,outer");
  EXPECT_EQ(live_exception_count(), 0u);
}

// A rethrow inside a nested handler is the innermost exception being handled; once that
// handler is left, a rethrow is the outer one again. A runtime that keeps one current
// exception instead of a chain of caught ones rethrows the wrong object, or frees the
// outer one while its handler still reads it.
TEST(ExceptionRuntime, RethrowInANestedHandlerIsTheInnermostException) {
  std::string order;
  try {
    try {
      throw std::string("outer");
    } catch (const std::string& outer) {
      try {
        try {
          throw std::string("inner");
        } catch (const std::string&) {
          EXPECT_EQ(live_exception_count(), 2u);
          throw;
        }
      } catch (const std::string& rethrown) {
        order = rethrown;
      }
      EXPECT_EQ(outer, "outer");
      EXPECT_EQ(live_exception_count(), 1u);
      throw;
    }
  } catch (const std::string& last) {
    order += "," + last;
  }
  EXPECT_EQ(order, "inner,outer");
  EXPECT_EQ(live_exception_count(), 0u);
}

TEST(ExceptionRuntime, ManyThrowsLeaveNothingBehind) {
  int caught = 0;
  for (int round = 0; round < 100000; ++round) {
    try {
      if (round % 2 == 0) throw Counted{};
      throw std::out_of_range("round");
    } catch (const Counted&) {
      ++caught;
    } catch (const std::logic_error&) {
      ++caught;
    }
  }
  EXPECT_EQ(caught, 100000);
  EXPECT_EQ(Counted::live(), 0);
  EXPECT_EQ(live_exception_count(), 0u);
}

}  // namespace
}  // namespace zant::testing

#include "test_support.h"

namespace test {

void load_product(sim::host& host) {
    const std::string error = host.load(beside_program("Ordalis.xnt"));
    ASSERT_EQ(error, "");
}

} // namespace test

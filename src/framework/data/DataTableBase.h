#pragma once
// One table row: its cells in column order. Every record type derives from this and reads its typed
// fields from the cells with a RecordReader.
#include <string>
#include <utility>
#include <vector>

namespace ZuvFramework {

class DataTableBase {
public:
    DataTableBase() = default;
    // Takes the very list (moved, not copied).
    explicit DataTableBase(std::vector<std::string>&& cells) : my_data(std::move(cells)) {}
    explicit DataTableBase(const std::vector<std::string>& cells) : my_data(cells) {}
    virtual ~DataTableBase() = default;
    DataTableBase(const DataTableBase&) = default;
    DataTableBase(DataTableBase&&) noexcept = default;
    DataTableBase& operator=(const DataTableBase&) = default;
    DataTableBase& operator=(DataTableBase&&) noexcept = default;

    std::vector<std::string>& MyData() { return my_data; }
    const std::vector<std::string>& MyData() const { return my_data; }
    void MyData(std::vector<std::string> value) { my_data = std::move(value); }

protected:
    std::vector<std::string> my_data;
};

}  // namespace ZuvFramework

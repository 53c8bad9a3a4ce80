#pragma once
// The table map a relational store builds from the records: the records declare the
// column types their encoded fields need. No part of the program opens a database;
// the service that stores the records reads these declarations.

#include <string>
#include <string_view>
#include <vector>

namespace kelvatrix::model {

/// One column of a record's table.
struct ColumnMap {
  std::string ColumnName;
  /// The column's type; empty leaves the store's own choice.
  std::string DataType;
};

/// The columns of one record's table, in field order.
struct TableMap {
  std::string TableName;
  std::vector<ColumnMap> Columns;

  /// Sets the type of the column with that name; a missing column is left alone.
  void SetColumnType(std::string_view column, std::string_view type) {
    for (auto& c : Columns) {
      if (c.ColumnName == column) c.DataType = std::string(type);
    }
  }
};

}  // namespace kelvatrix::model

#pragma once
// Registers the Java adapter (adapter.h) with the language frame; called once at
// program start, after the error catalogue exists.

namespace kelvatrix::language::java {

void Register();

}  // namespace kelvatrix::language::java

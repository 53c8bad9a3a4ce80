#pragma once
// Registers the Java adapter. Java is served only in part: names are readable and
// generated tests compile and run; every other operation answers as the default
// adapter does, so runs over mixed projects go on with their other languages.

namespace kelvatrix::language::java {

void Register();

}  // namespace kelvatrix::language::java

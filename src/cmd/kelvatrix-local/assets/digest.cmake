# Writes the digest of the embedded asset tree as a C++ header, so that the program
# need not read its assets to learn it at every start:
#   cmake -DLIST=FILE -DOUTPUT=HEADER -P digest.cmake
# LIST holds one "tree-path|file" a line. The digest is the one embeddedTreeDigest
# computes: the SHA-256 of the lines "path TAB size TAB SHA-256 of the content", one a
# file in byte order of the paths.
file(STRINGS "${LIST}" entries)
set(lines "")
foreach(entry IN LISTS entries)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} path)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${entry}" ${start} -1 source)
  file(SIZE "${source}" size)
  file(SHA256 "${source}" sum)
  list(APPEND lines "${path}\t${size}\t${sum}")
endforeach()
list(SORT lines)
list(JOIN lines "\n" text)
string(SHA256 digest "${text}\n")
file(WRITE "${OUTPUT}.tmp" "// Generated: the digest of the embedded assets.\n#define KVX_EMBEDDED_ASSETS_DIGEST \"${digest}\"\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

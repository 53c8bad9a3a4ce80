// The program on classes whose objects Java builds in ways the model must follow or
// refuse: constructors of generic classes, a constructor that fills a collection or
// throws for some arguments, a field changed in an array store's index, an object that
// refers to itself, and field initializers. Each written test compiles; the only
// failures are the tests whose call is commented as throwing, each with the exception
// the comment names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cmd/kelvatrix-demo/junit_failures_test_support.h"
#include "cmd/kelvatrix-demo/program_test.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

class JavaObjects : public MavenExampleTest {
 protected:
  void SetUp() override {
    MavenExampleTest::SetUp();
    if (HasFailure()) return;
    MakeBareSourceTree();
  }

  std::string Written(const std::string& cls) {
    return Slurp(project / ("src/main/java/com/acme/" + cls + "KelvatrixTest.java"));
  }
};

// The tests of the written files whose call is commented as throwing, as
// "Class.method", each with the simple name of that exception.
std::map<std::string, std::string> CommentedThrows(const std::filesystem::path& sources) {
  std::map<std::string, std::string> commented;
  for (const auto& entry : std::filesystem::directory_iterator(sources)) {
    const std::string file = entry.path().filename().string();
    if (!file.ends_with("KelvatrixTest.java")) continue;
    const std::string cls = file.substr(0, file.size() - 5);
    for (const auto& [method, exception] : CommentedExceptions(Slurp(entry.path().string()))) {
      commented[cls + "." + method] = exception;
    }
  }
  return commented;
}

// The written tests compile, some pass, and the failures are exactly the tests
// commented as throwing, each with the exception Java throws.
void ExpectOnlyTheCommentedExceptions(const std::string& run, const std::filesystem::path& sources) {
  EXPECT_EQ(run.find("error:"), std::string::npos) << run;
  EXPECT_EQ(run.find(" 0 tests successful"), std::string::npos) << run;
  EXPECT_EQ(FailedTests(run), CommentedThrows(sources)) << run;
}

// Objects built through a constructor the model runs or refuses: a generic class's
// delegating this(16) and its cast of an Object[] (a method reading what the
// parameterless constructor set gets no test, not the fields' defaults), a raw generic
// array, a constructor that fills the list it keeps, and a constructor that throws for
// a null name (a test builds the object with one it accepts).
TEST_F(JavaObjects, ObjectsAreBuiltThroughTheConstructorsATestCalls) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/G1.java", R"(package com.acme;

public class G1<T> {
    private T[] items;
    private int top;

    public G1() {
        this(10);
    }

    @SuppressWarnings("unchecked")
    public G1(int n) {
        items = (T[]) new Object[n];
        top = -1;
    }

    public int size() {
        return top + 1;
    }
}
)"},
                                       {"src/main/java/com/acme/GArr.java", R"(package com.acme;

public class GArr<E> {
    private Object[] data;
    private int size;

    public GArr() {
        this(16);
    }

    public GArr(int cap) {
        data = new Object[cap];
        size = 0;
    }

    public int cap() {
        return data.length;
    }
}
)"},
                                       {"src/main/java/com/acme/Table.java", R"(package com.acme;

import java.util.LinkedList;

public class Table<K, V> {
    private LinkedList<K>[] buckets;

    @SuppressWarnings("unchecked")
    public Table(int n) {
        buckets = new LinkedList[n];
    }

    public int width() {
        return buckets.length;
    }
}
)"},
                                       {"src/main/java/com/acme/NoLoop.java", R"(package com.acme;

import java.util.ArrayList;
import java.util.List;

public class NoLoop {
    private List<Integer> items;

    public NoLoop(int n) {
        this.items = new ArrayList<>();
        this.items.add(n);
    }

    public int first() {
        return items.get(0);
    }

    public int second() {
        return items.get(1);
    }
}
)"},
                                       {"src/main/java/com/acme/Msg.java", R"(package com.acme;

public class Msg {
    private String s;
    private int n;

    public Msg(String s, int n) {
        this.s = s;
        this.n = n + s.length();
    }

    public int n() {
        return n;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  for (const char* refused : {"com.acme.G1.size: computed 0 unit tests", "com.acme.GArr.cap: computed 0 unit tests",
                              "cannot give: com/acme/NoLoop items a field only the constructor sets, to a value a test keeps"}) {
    EXPECT_NE(r.Stderr.find(refused), std::string::npos) << refused << "\n" << r.Stderr;
  }
  // The cast of an Object[] to T[] and the raw generic array are the arrays Java makes.
  EXPECT_TRUE(WrittenPart(Written("G1"), "G1<Object> actual = new G1<Object>(n);", r));
  EXPECT_TRUE(WrittenPart(Written("Table"), "Table<Object, Object> actual = new Table<Object, Object>(n);", r));
  EXPECT_TRUE(WrittenPart(Written("Table"), "int actual = o.width();", r));
  const std::string noLoop = Written("NoLoop");
  EXPECT_TRUE(NoWrittenPart(noLoop, "NoLoop n = new NoLoop(0);\n\t\t// assertThrows", r));
  // The constructor that fills its list runs, as a test of its own and for the receivers.
  EXPECT_TRUE(WrittenPart(noLoop, "NoLoop actual = new NoLoop(n);", r));
  EXPECT_EQ(r.Stderr.find("internal error"), std::string::npos) << r.Stderr;
  const std::string msg = Written("Msg");
  EXPECT_TRUE(WrittenPart(msg, "Msg m = new Msg(\"", r));
  EXPECT_TRUE(NoWrittenPart(msg, "new Msg(null, 0);\n\t\tfinal Field", r));

  ExpectOnlyTheCommentedExceptions(CompileAndRunWithJUnit5(), project / "src/main/java/com/acme");
}

// A field changed in an array store's index stays changed in the expected object; an
// object that refers to itself is refused, as a cycle; a field's nested array
// initializer holds its strings, a static final array stays the class's, and an
// anonymous HashMap subclass written with <> is refused where it stands. A table
// longer than any array the solver picks (600 ints) is read beyond that length, and
// the value a constructor's own reset() gives a field is the one its tests expect.
TEST_F(JavaObjects, StoresCyclesAndFieldInitializersAsJavaHasThem) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::string table = "package com.acme;\n\npublic class Table {\n    private static final int[] T = {";
  for (int i = 0; i < 600; ++i) table += (i ? ", " : " ") + std::to_string(i * 7919 % 100003);
  table += R"( };
    private int crc;

    public Table() {
        reset();
    }

    public long getValue() {
        return ~crc & 0xffffffffL;
    }

    public void reset() {
        crc = 0xffffffff;
    }

    public int at(int i) {
        return T[(i & 0xff) + 300];
    }
}
)";
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Table.java", table},
                                       {"src/main/java/com/acme/Stack2.java", R"(package com.acme;

public class Stack2 {
    private int[] items = new int[4];
    private int size;

    public void push(int e) {
        items[size++] = e;
    }

    public void drop() {
        items[--size] = 0;
    }
}
)"},
                                       {"src/main/java/com/acme/Node.java", R"(package com.acme;

public class Node {
    public int val;
    public Node parent;

    public Node(int val) {
        this.val = val;
        this.parent = this;
    }

    public int depth() {
        return parent == null ? 0 : 1;
    }
}
)"},
                                       {"src/main/java/com/acme/Box.java", R"(package com.acme;

import java.util.HashMap;
import java.util.Map;

public class Box {
    private String[][] box = {{"a1", "b2"}, {"c3", "d4"}};
    private Map<Character, Integer> roman = new HashMap<>() {{
        put('I', 1);
    }};

    public String at(int i, int j) {
        return box[i][j];
    }
}
)"},
                                       {"src/main/java/com/acme/Crc.java", R"(package com.acme;

public class Crc {
    private static final int[] T = {3, 5};
    private int crc;

    public int at(int i) {
        return T[i & 1] + crc;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  const std::string stack = Written("Stack2");
  EXPECT_TRUE(WrittenPart(stack, "fieldSize.set(sExpected, 1);", r));
  EXPECT_TRUE(WrittenPart(stack, "s.drop();", r));
  EXPECT_NE(r.Stderr.find("Node.java:9:9: unsupported: com.acme.Node.Node: unsupported object that refers to itself"),
            std::string::npos)
      << r.Stderr;
  EXPECT_TRUE(NoWrittenPart(Written("Node"), "expected.parent = new Node(", r));
  EXPECT_TRUE(WrittenPart(Written("Box"), "String expected = \"a1\";", r));
  EXPECT_NE(r.Stderr.find("an anonymous class of a generic class written with <>"), std::string::npos) << r.Stderr;
  // A static final array is the class's, never a field of the receiver a test builds.
  EXPECT_TRUE(WrittenPart(Written("Crc"), "c.at(", r));
  const std::string written = Written("Table");
  EXPECT_TRUE(WrittenPart(written, "t.at(", r));
  EXPECT_TRUE(WrittenPart(written, "long expected = 0L;", r));
  EXPECT_EQ(r.Stderr.find("Table: solver timed out"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("internal error"), std::string::npos) << r.Stderr;

  ExpectOnlyTheCommentedExceptions(CompileAndRunWithJUnit5(), project / "src/main/java/com/acme");
}

// A collection in a receiver's field is one a test builds: null, or an empty one of
// the class the test writes, through a setter or by reflection, also one a parent
// class declares; the lists a parameterless constructor makes stay in the expected
// objects. No path takes a list
// of size 1 over an empty array (a malformed value, an ArrayIndexOutOfBounds Java never
// throws) or a list without its array (a NullPointerException); a set of players,
// which compare by identity, is no value a test can expect.
TEST_F(JavaObjects, CollectionsInFieldsAreOnesATestBuilds) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Bag.java", R"(package com.acme;

import java.util.ArrayList;
import java.util.List;

public class Bag {
    private List<String> items;
    private int limit;

    public Bag(int limit) {
        this.items = new ArrayList<>();
        this.limit = limit;
    }

    public boolean add(String s) {
        if (items.size() >= limit) {
            return false;
        }
        items.add(s);
        return true;
    }
}
)"},
                                       {"src/main/java/com/acme/TwoStackQueue.java", R"(package com.acme;

import java.util.ArrayList;
import java.util.List;

public class TwoStackQueue {
    private List<Integer> in;
    private List<Integer> out;

    public TwoStackQueue() {
        in = new ArrayList<>();
        out = new ArrayList<>();
    }

    public void enqueue(int x) {
        in.add(x);
    }

    public int dequeue() {
        if (out.isEmpty()) {
            while (!in.isEmpty()) {
                out.add(in.remove(in.size() - 1));
            }
        }
        return out.remove(out.size() - 1);
    }

    public int size() {
        return in.size() + out.size();
    }
}
)"},
                                       {"src/main/java/com/acme/Base.java", R"(package com.acme;

import java.util.List;

public class Base {
    protected List<String> items;
}
)"},
                                       {"src/main/java/com/acme/Derived.java", R"(package com.acme;

public class Derived extends Base {
    public int put(String s) {
        items.add(s);
        return items.size();
    }
}
)"},
                                       {"src/main/java/com/acme/Team.java", R"(package com.acme;

import java.util.HashSet;
import java.util.Set;

public class Team {
    private Set<String> names = new HashSet<>();

    public Set<String> getNames() {
        return names;
    }

    public void setNames(Set<String> names) {
        this.names = names;
    }

    public int addName(String name) {
        names.add(name);
        return names.size();
    }
}
)"},
                                       {"src/main/java/com/acme/Club.java", R"(package com.acme;

import java.util.HashSet;
import java.util.Set;

public class Club {
    public static class Player {
        private final String name;

        public Player(String name) {
            this.name = name;
        }
    }

    private Set<Player> players = new HashSet<>();

    public Set<Player> getPlayers() {
        return players;
    }

    public void setPlayers(Set<Player> players) {
        this.players = players;
    }

    public void addPlayer(String name) {
        players.add(new Player(name));
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  EXPECT_EQ(r.Stderr.find("malformed data"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("ArrayIndexOutOfBounds"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("com.acme.Club.Player compares by identity, and the java.util.HashSet in com.acme.Club.players "
                          "cannot be compared element by element"),
            std::string::npos)
      << r.Stderr;
  const std::string bag = Written("Bag");
  // Built through its one constructor, which makes the list.
  EXPECT_TRUE(WrittenPart(bag, "Bag b = new Bag(1);", r));
  EXPECT_TRUE(WrittenPart(bag, "assertTrue(actual);", r));
  const std::string team = Written("Team");
  EXPECT_TRUE(WrittenPart(team, "t.setNames(new HashSet<>());", r));
  EXPECT_TRUE(WrittenPart(team, "collection.add((String) null);", r));
  EXPECT_TRUE(NoWrittenPart(Written("Club"), "collection.add(", r));
  EXPECT_TRUE(WrittenPart(Written("Derived"), "int expected = 1;", r));
  // The lists the parameterless constructor makes stay in the expected objects.
  const std::string queue = Written("TwoStackQueue");
  EXPECT_TRUE(NoWrittenPart(queue, ".set(tExpected, null)", r));
  EXPECT_TRUE(WrittenPart(queue, "// assertThrows(java.lang.IndexOutOfBoundsException.class", r));

  ExpectOnlyTheCommentedExceptions(CompileAndRunWithJUnit5(), project / "src/main/java/com/acme");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo

// Prints where javac's parser starts every class, method and field declaration of the
// given sources, as "<file>\t<kind> <line>:<column>" with 1-based lines and 1-based
// columns counted in UTF-8 bytes. Member declarations only: method bodies and field
// initialisers are not entered. Usage: java TreePositions.java ROOT FILE...
import com.sun.source.tree.ClassTree;
import com.sun.source.tree.CompilationUnitTree;
import com.sun.source.tree.Tree;
import com.sun.source.util.JavacTask;
import com.sun.source.util.SourcePositions;
import com.sun.source.util.Trees;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileObject;
import javax.tools.StandardJavaFileManager;
import javax.tools.ToolProvider;

public class TreePositions {
    public static void main(String[] args) throws Exception {
        String root = args[0];
        List<File> files = new ArrayList<>();
        for (int i = 1; i < args.length; i++) files.add(new File(root, args[i]));
        JavaCompiler compiler = ToolProvider.getSystemJavaCompiler();
        StandardJavaFileManager fm = compiler.getStandardFileManager(null, null, StandardCharsets.UTF_8);
        Iterable<? extends JavaFileObject> units = fm.getJavaFileObjectsFromFiles(files);
        JavacTask task = (JavacTask) compiler.getTask(null, fm, null, List.of("-proc:none"), null, units);
        SourcePositions positions = Trees.instance(task).getSourcePositions();
        StringBuilder out = new StringBuilder();
        for (CompilationUnitTree cu : task.parse()) {
            String name = new File(cu.getSourceFile().toUri()).getCanonicalPath().substring(new File(root).getCanonicalPath().length() + 1);
            String text = cu.getSourceFile().getCharContent(true).toString();
            for (Tree t : cu.getTypeDecls()) {
                if (t instanceof ClassTree c) print(out, name, text, cu, positions, c);
            }
        }
        System.out.print(out);
    }

    static void print(StringBuilder out, String name, String text, CompilationUnitTree cu, SourcePositions positions,
            ClassTree c) {
        emit(out, name, text, cu, "class", positions.getStartPosition(cu, c));
        for (Tree m : c.getMembers()) {
            switch (m.getKind()) {
                case METHOD -> emit(out, name, text, cu, "method", positions.getStartPosition(cu, m));
                case VARIABLE -> emit(out, name, text, cu, "field", positions.getStartPosition(cu, m));
                default -> {
                    if (m instanceof ClassTree inner) print(out, name, text, cu, positions, inner);
                }
            }
        }
    }

    static void emit(StringBuilder out, String name, String text, CompilationUnitTree cu, String kind, long pos) {
        if (pos < 0) return;
        int lineStart = text.lastIndexOf('\n', (int) pos - 1) + 1;
        long line = cu.getLineMap().getLineNumber(pos);
        int column = text.substring(lineStart, (int) pos).getBytes(StandardCharsets.UTF_8).length + 1;
        out.append(name).append('\t').append(kind).append(' ').append(line).append(':').append(column).append('\n');
    }
}

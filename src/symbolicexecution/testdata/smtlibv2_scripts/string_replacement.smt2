(set-option :produce-models true)
(declare-datatypes
  ((Pointer 0) (Any 0))
  (
    ((mkPointer (has-object Bool) (@@address (_ BitVec 32)) (* Any)))
    ((invalidAny))))
(define-const nil-pointer Pointer (mkPointer false #x00000000 invalidAny))


(define-fun-rec
  replace-all-characters-in-string-rec
  ((s String) (old (_ BitVec 8)) (new (_ BitVec 8)))
  String
  (ite
    (str.contains s (str.from_code ((_ bv2int 8) old)))
    (replace-all-characters-in-string-rec
      (str.replace
        s
        (str.from_code ((_ bv2int 8) old))
        (str.from_code ((_ bv2int 8) new)))
      old
      new)
    s))
(define-fun
  replace-all-characters-in-string
  ((s String) (old (_ BitVec 8)) (new (_ BitVec 8)))
  String
  (ite
    (= old new)
    s
    (let
      ((t (replace-all-characters-in-string-rec s old new)))
      (ite (str.contains t (str.from_code ((_ bv2int 8) old))) "" t))))
(define-funs-rec
  ((type-constraints-string22 ((argument String)) Bool))
  ((< (str.len argument) 256)))

(declare-const s_0 String)
(assert (type-constraints-string22 s_0))
(assert (>= (str.len s_0) 0))
(assert (< (str.len s_0) 256))

(check-sat)
(get-value (s_0))
(get-model)

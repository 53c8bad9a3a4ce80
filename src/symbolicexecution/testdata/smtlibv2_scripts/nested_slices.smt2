(set-option :produce-models true)
(set-option :smt.dt_lazy_splits 0)
(declare-datatypes
  ((Pointer 0) (Any 0))
  (
    ((mkPointer (has-object Bool) (@@address (_ BitVec 32)) (* Any)))
    (
      (invalidAny)
      (@Slice_int64_@Slice_int64_int64
        (@Slice_int64_@Slice_int64_int64.array (Array (_ BitVec 64) Pointer))
        (@Slice_int64_@Slice_int64_int64.slice-length (_ BitVec 64)))
      (@Slice_int64_int64
        (@Slice_int64_int64.array (Array (_ BitVec 64) (_ BitVec 64)))
        (@Slice_int64_int64.slice-length (_ BitVec 64))))))
(define-const nil-pointer Pointer (mkPointer false #x00000000 invalidAny))

(define-fun
  is-valid-array-@Slice_int64_int64
  ((slice Any))
  Bool
  (bvule (@Slice_int64_int64.slice-length slice) #x00000000000001FF))
(define-fun-rec
  is-valid-array-rec-@Slice_int64_@Slice_int64_int64
  ((slice Any) (i (_ BitVec 64)))
  Bool
  (ite
    (bvuge i (@Slice_int64_@Slice_int64_int64.slice-length slice))
    true
    (and
      (ite
        (not (has-object (select (@Slice_int64_@Slice_int64_int64.array slice) i)))
        true
        (and
          (is-@Slice_int64_int64
            (* (select (@Slice_int64_@Slice_int64_int64.array slice) i)))
          (is-valid-array-@Slice_int64_int64
            (* (select (@Slice_int64_@Slice_int64_int64.array slice) i)))))
      (is-valid-array-rec-@Slice_int64_@Slice_int64_int64
        slice
        (bvadd i #x0000000000000001)))))
(define-fun
  is-valid-array-@Slice_int64_@Slice_int64_int64
  ((slice Any))
  Bool
  (and
    (bvule (@Slice_int64_@Slice_int64_int64.slice-length slice) #x00000000000001FF)
    (is-valid-array-rec-@Slice_int64_@Slice_int64_int64 slice #x0000000000000000)))


(define-funs-rec
  (
    (type-constraints-@Slice_int64_@Slice_int64_int64 ((argument Any)) Bool)
    (type-constraints-@Slice_int64_int64 ((argument Any)) Bool))
  (
    (and
      (is-@Slice_int64_@Slice_int64_int64 argument)
      (is-valid-array-@Slice_int64_@Slice_int64_int64 argument))
    (and
      (is-@Slice_int64_int64 argument)
      (is-valid-array-@Slice_int64_int64 argument))))

(declare-const a_0 Pointer)
(assert
  (ite
    (not (has-object a_0))
    (= a_0 nil-pointer)
    (type-constraints-@Slice_int64_@Slice_int64_int64 (* a_0))))

(check-sat)
(get-value (a_0))
(get-model)

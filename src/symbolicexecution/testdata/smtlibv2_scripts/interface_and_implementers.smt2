(set-option :produce-models true)
(declare-datatypes
  ((Pointer 0) (Any 0))
  (
    ((mkPointer (has-object Bool) (@@address (_ BitVec 32)) (* Any)))
    (
      (invalidAny)
      (@TRoot)
      (@TText
        (@TText.@Root Pointer)
        (@TText.size (_ BitVec 32))
        (@TText.items Pointer))
      (@TSized (@TSized.@Root Pointer))
      (@Slice_int64_int32
        (@Slice_int64_int32.array (Array (_ BitVec 64) (_ BitVec 32)))
        (@Slice_int64_int32.slice-length (_ BitVec 64))))))
(define-const nil-pointer Pointer (mkPointer false #x00000000 invalidAny))

(define-fun
  is-valid-array-@Slice_int64_int32
  ((slice Any))
  Bool
  (bvule (@Slice_int64_int32.slice-length slice) #x00000000000001FF))


(define-funs-rec
  (
    (type-constraints-@TRoot ((argument Any)) Bool)
    (type-constraints-@TText ((argument Any)) Bool)
    (type-constraints-@TSized ((argument Any)) Bool)
    (type-constraints-@Slice_int64_int32 ((argument Any)) Bool))
  (
    (ite
      (is-@TRoot argument)
      true
      (ite
        (or (is-@TSized argument) (is-@TText argument))
        (type-constraints-@TSized argument)
        (type-constraints-@TText argument)))
    (and
      (is-@TText argument)
      (and
        (has-object (@TText.@Root argument))
        (is-@TRoot (* (@TText.@Root argument)))
        (ite
          (not (has-object (@TText.items argument)))
          true
          (and
            (is-@Slice_int64_int32 (* (@TText.items argument)))
            (is-valid-array-@Slice_int64_int32 (* (@TText.items argument)))))))
    (ite (is-@TSized argument) true (type-constraints-@TText argument))
    (and
      (is-@Slice_int64_int32 argument)
      (is-valid-array-@Slice_int64_int32 argument))))

(declare-const r_0 Pointer)
(assert
  (ite
    (not (has-object r_0))
    (= r_0 nil-pointer)
    (type-constraints-@TRoot (* r_0))))
(declare-const t_0 Pointer)
(assert
  (ite
    (not (has-object t_0))
    (= t_0 nil-pointer)
    (type-constraints-@TText (* t_0))))

(check-sat)
(get-value (r_0 t_0))
(get-model)

(set-option :produce-models true)
(declare-datatypes
  ((Pointer 0) (Any 0))
  (
    ((mkPointer (has-object Bool) (@@address (_ BitVec 32)) (* Any)))
    (
      (invalidAny)
      (@TShape (@TShape.kind (_ BitVec 8)))
      (@TSquare
        (@TSquare.@Shape Pointer)
        (@TSquare.side (_ BitVec 32))
        (@TSquare.label Pointer))
      (@TCircle (@TCircle.@Shape Pointer) (@TCircle.items Pointer))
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
    (type-constraints-@TShape ((argument Any)) Bool)
    (type-constraints-@TSquare ((argument Any)) Bool)
    (type-constraints-@TCircle ((argument Any)) Bool)
    (type-constraints-@Slice_int64_int32 ((argument Any)) Bool))
  (
    (ite
      (is-@TShape argument)
      true
      (ite
        (is-@TCircle argument)
        (type-constraints-@TCircle argument)
        (type-constraints-@TSquare argument)))
    (and
      (is-@TSquare argument)
      (and
        (has-object (@TSquare.@Shape argument))
        (is-@TShape (* (@TSquare.@Shape argument)))
        (not (has-object (@TSquare.label argument)))))
    (and
      (is-@TCircle argument)
      (and
        (has-object (@TCircle.@Shape argument))
        (is-@TShape (* (@TCircle.@Shape argument)))
        (ite
          (not (has-object (@TCircle.items argument)))
          true
          (and
            (is-@Slice_int64_int32 (* (@TCircle.items argument)))
            (is-valid-array-@Slice_int64_int32 (* (@TCircle.items argument)))))))
    (and
      (is-@Slice_int64_int32 argument)
      (is-valid-array-@Slice_int64_int32 argument))))

(declare-const s_0 Pointer)
(assert
  (ite
    (not (has-object s_0))
    (= s_0 nil-pointer)
    (type-constraints-@TShape (* s_0))))
(declare-const q_0 Pointer)
(assert
  (ite
    (not (has-object q_0))
    (= q_0 nil-pointer)
    (type-constraints-@TSquare (* q_0))))
(declare-const c_0 Pointer)
(assert
  (ite
    (not (has-object c_0))
    (= c_0 nil-pointer)
    (type-constraints-@TCircle (* c_0))))

(check-sat)
(get-value (s_0 q_0 c_0))
(get-model)

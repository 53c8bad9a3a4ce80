(set-option :produce-models true)
(declare-datatypes
  ((@MapValue 1))
  ((par (TypeValue) ((@MapValueUndefined) (@MapValue (value TypeValue))))))
(declare-datatypes
  ((Pointer 0) (Any 0))
  (
    ((mkPointer (has-object Bool) (@@address (_ BitVec 32)) (* Any)))
    (
      (invalidAny)
      (@Map_string22_int32
        (@Map_string22_int32.map-length (_ BitVec 8))
        (@Map_string22_int32.entries (Array String (@MapValue (_ BitVec 32))))
        (@Map_string22_int32.keys (Array (_ BitVec 8) String)))
      (@Map_int32_int32
        (@Map_int32_int32.map-length (_ BitVec 8))
        (@Map_int32_int32.entries (Array (_ BitVec 32) (@MapValue (_ BitVec 32))))
        (@Map_int32_int32.keys (Array (_ BitVec 8) (_ BitVec 32))))
      (@Map_int32_bool0
        (@Map_int32_bool0.map-length (_ BitVec 8))
        (@Map_int32_bool0.entries (Array (_ BitVec 32) (@MapValue Bool)))
        (@Map_int32_bool0.keys (Array (_ BitVec 8) (_ BitVec 32)))))))
(define-const nil-pointer Pointer (mkPointer false #x00000000 invalidAny))

(define-fun-rec
  exists-key-in-map-rec
  ((key (_ BitVec 32)) (name Any) (keyIndex (_ BitVec 8)))
  Bool
  (ite
    (is-@Map_int32_bool0 name)
    (ite
      (bvuge keyIndex (@Map_int32_bool0.map-length name))
      false
      (ite
        (= (select (@Map_int32_bool0.keys name) keyIndex) key)
        true
        (exists-key-in-map-rec key name (bvadd keyIndex #x01))))
    (ite
      (bvuge keyIndex (@Map_int32_int32.map-length name))
      false
      (ite
        (= (select (@Map_int32_int32.keys name) keyIndex) key)
        true
        (exists-key-in-map-rec key name (bvadd keyIndex #x01))))))
(define-fun-rec
  exists-key-in-map-rec
  ((key String) (name Any) (keyIndex (_ BitVec 8)))
  Bool
  (ite
    (bvuge keyIndex (@Map_string22_int32.map-length name))
    false
    (ite
      (= (select (@Map_string22_int32.keys name) keyIndex) key)
      true
      (exists-key-in-map-rec key name (bvadd keyIndex #x01)))))

(define-funs-rec
  (
    (type-constraints-@Map_string22_int32 ((argument Any)) Bool)
    (type-constraints-@Map_int32_int32 ((argument Any)) Bool)
    (type-constraints-@Map_int32_bool0 ((argument Any)) Bool))
  (
    (is-@Map_string22_int32 argument)
    (is-@Map_int32_int32 argument)
    (is-@Map_int32_bool0 argument)))

(declare-const m_0 Pointer)
(assert
  (ite
    (not (has-object m_0))
    (= m_0 nil-pointer)
    (type-constraints-@Map_string22_int32 (* m_0))))
(declare-const n_0 Pointer)
(assert
  (ite
    (not (has-object n_0))
    (= n_0 nil-pointer)
    (type-constraints-@Map_int32_int32 (* n_0))))
(declare-const o_0 Pointer)
(assert
  (ite
    (not (has-object o_0))
    (= o_0 nil-pointer)
    (type-constraints-@Map_int32_bool0 (* o_0))))

(check-sat)
(get-value (m_0 n_0 o_0))
(get-model)

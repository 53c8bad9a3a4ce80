(set-option :produce-models true)
; A fixed-size array whose model is a lambda over a range of indices.
(declare-const a (Array (_ BitVec 64) (_ BitVec 32)))
(assert (forall ((k (_ BitVec 64))) (=> (bvuge k #x0000000000000002) (= (select a k) #x00000000))))
(assert (= (select a #x0000000000000001) #x00000007))
(check-sat)
(get-value (a))
(get-model)

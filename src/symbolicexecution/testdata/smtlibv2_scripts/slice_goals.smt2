(assert-soft (not (has-object s_0)) :weight 3)
(minimize
  (ite
    (not (has-object s_0))
    #x00000000
    (@Slice_int32_int32.slice-length (* s_0))))
(assert
  (ite
    (not (has-object s_0))
    true
    (bvsge (@Slice_int32_int32.slice-length (* s_0)) #x00000000)))

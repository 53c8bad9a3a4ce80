package com.shop.service;

import com.shop.data.FooRepository;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.stereotype.Component;

@Component
public class FooService {
    @Autowired
    private FooRepository fooRepository;

    public FooService() {}

    public int size(int n) { return n; }
}

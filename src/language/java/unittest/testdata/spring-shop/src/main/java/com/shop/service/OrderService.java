package com.shop.service;

import com.shop.data.FooRepository;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.stereotype.Service;

@Service
public class OrderService {
    @Autowired
    private FooRepository fooRepository;

    public OrderService() {}

    public int twice(int n) { return 2 * n; }
}

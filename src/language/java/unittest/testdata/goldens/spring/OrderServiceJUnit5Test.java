package com.shop.service;

import com.shop.data.FooRepository;
import org.junit.jupiter.api.*;
import static org.junit.jupiter.api.Assertions.*;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.boot.test.context.SpringBootTest;
import org.springframework.boot.test.mock.mockito.MockBean;

@SpringBootTest
public class OrderServiceJUnit5Test {
	@Autowired
	private OrderService orderService;

	@MockBean
	private FooRepository fooRepository;

	@Test
	public void twice1() {
		int n = 2;
		int expected = 4;
		int actual = orderService.twice(n);

		assertEquals(expected, actual);
	}
}
